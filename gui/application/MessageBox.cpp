// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/application/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace koravel {
namespace {

// A question box that tells Escape (which clicks No) from its close button (which clicks nothing).
class QuestionBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool closedByCloseButton() const { return closedByCloseButton_; }

protected:
    void closeEvent(QCloseEvent* event) override {
        if (clickedButton() == nullptr)
            closedByCloseButton_ = true;
        QMessageBox::closeEvent(event);
    }

private:
    bool closedByCloseButton_ = false;
};

QWidget* ownerWindow() {
    return QApplication::activeWindow();
}

QMessageBox::Icon iconOf(MessageBox::Kind kind) {
    switch (kind) {
    case MessageBox::Kind::Confirmation:
        return QMessageBox::Question;
    case MessageBox::Kind::Information:
        return QMessageBox::Information;
    case MessageBox::Kind::Warning:
        return QMessageBox::Warning;
    }
    return QMessageBox::NoIcon;
}

// Qt sizes a box to its text and buttons, leaving the window manager's title bar no room for the
// title beside the bar's own icon and buttons: a box saying "成功" came out so narrow that some
// window managers cut its title to "Ko… el". The box gets at least the width of the title in a
// bold font, as title bars write it, and of four square buttons the size of a large title bar:
// the icon, minimise, maximise and close.
constexpr int titleBarButton = 36;

int titleBarWidth(const QMessageBox& box) {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(box.windowTitle()) + 4 * titleBarButton;
}

// The box's grid has a row of its own for the room; the box is laid out once, when it is made.
void makeRoomForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr)
        return;
    grid->addItem(new QSpacerItem(titleBarWidth(box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

QString MessageBox::title() {
    return QStringLiteral("Koravel");
}

void MessageBox::message(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title(), text, QMessageBox::Ok, ownerWindow());
    makeRoomForTitle(box);
    box.exec();
}

MessageBox::Answer MessageBox::ask(Kind kind, const QString& text, Answer defaultAnswer) {
    QuestionBox box(iconOf(kind), title(), text, QMessageBox::Yes | QMessageBox::No, ownerWindow());
    box.setEscapeButton(QMessageBox::No);
    box.setDefaultButton(defaultAnswer == Answer::No ? QMessageBox::No : QMessageBox::Yes);
    makeRoomForTitle(box);
    box.exec();
    if (box.closedByCloseButton())
        return Answer::Closed;
    return box.clickedButton() == box.button(QMessageBox::Yes) ? Answer::Yes : Answer::No;
}

void MessageBox::error(const QString& text) {
    QMessageBox box(QMessageBox::Critical, title(), text, QMessageBox::Ok, ownerWindow());
    makeRoomForTitle(box);
    box.exec();
}

} // namespace koravel
