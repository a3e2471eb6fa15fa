// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>

namespace koravel {
namespace {

// A question box that tells Escape (which clicks No) from its close button (which clicks nothing).
class QuestionBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool closedByCloseButton() const { return closedByCloseButton_; }

protected:
    void closeEvent(QCloseEvent* event) override {
        // Must look before the base class runs: QMessageBox::closeEvent() records the escape
        // button as clicked, and a close would then look like No.
        if (clickedButton() == nullptr)
            closedByCloseButton_ = true;
        QMessageBox::closeEvent(event);
    }

private:
    bool closedByCloseButton_ = false;
};

QWidget* ownerWindow() {
    // Null when none of the program's windows is active; the box then opens without a parent.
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

} // namespace

QString MessageBox::title() {
    return QStringLiteral("Koravel");
}

void MessageBox::message(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title(), text, QMessageBox::Ok, ownerWindow());
    box.exec();
}

MessageBox::Answer MessageBox::ask(Kind kind, const QString& text, Answer defaultAnswer) {
    QuestionBox box(iconOf(kind), title(), text, QMessageBox::Yes | QMessageBox::No, ownerWindow());
    // QMessageBox ignores Escape and the close button when it knows no escape button.
    box.setEscapeButton(QMessageBox::No);
    // Yes is the default for Answer::Closed as well.
    box.setDefaultButton(defaultAnswer == Answer::No ? QMessageBox::No : QMessageBox::Yes);
    box.exec();
    // Asked first, because clickedButton() is No by now for a closed box too.
    if (box.closedByCloseButton())
        return Answer::Closed;
    return box.clickedButton() == box.button(QMessageBox::Yes) ? Answer::Yes : Answer::No;
}

void MessageBox::error(const QString& text) {
    QMessageBox box(QMessageBox::Critical, title(), text, QMessageBox::Ok, ownerWindow());
    // Runs its own event loop, so the caller waits here while other events are still delivered.
    box.exec();
}

} // namespace koravel
