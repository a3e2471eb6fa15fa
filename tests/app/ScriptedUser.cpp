// SPDX-License-Identifier: GPL-3.0-or-later

// The program itself, run as app/main.cpp runs it, with a user played from a script.
//
// Usage: koravel-scripted STEP... (in the collection folder, as the program is started). The steps
// are played in order, each when its moment has come:
//   login=PASSWORD      the login dialog is up: type the password, press its login button
//   yes, no, ok         a message box is up: press that button
//   escape              a modal window is up: press Escape
//   add-category=NAME   the main window, nothing modal: click the root, press "添加分类", type the
//                       name into the new category's edit and press Enter
//   close               the main window, nothing modal: close it as its close button does
// Every modal window is written to standard output when it appears: "box: TEXT" for a message
// box (line breaks as "\n"), "error: TEXT" for an error box (the critical icon), "dialog: NAME"
// for another. A modal window that the next step does not expect ends the process at once with
// exit code 10, before the program can write anything more; otherwise the process ends as the
// program does.

#include "app/Application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int unexpectedWindowExitCode = 10;

struct Step {
    QString action;
    QString text;
};

QList<Step>& script() {
    static QList<Step> steps;
    return steps;
}

void report(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

[[noreturn]] void unexpected(const QString& what) {
    report(QStringLiteral("unexpected: ") + what);
    std::_Exit(unexpectedWindowExitCode);
}

QString describe(QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        return (box->icon() == QMessageBox::Critical ? QStringLiteral("error: ") : QStringLiteral("box: ")) +
               box->text().replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QStringLiteral("dialog: ") + modal->objectName();
}

QWidget* mainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("Form1") && widget->isVisible())
            return widget;
    return nullptr;
}

void pressButton(QWidget* modal, const Step& step) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr)
        unexpected(describe(modal) + QStringLiteral(" for ") + step.action);
    const QMessageBox::StandardButton which = step.action == QLatin1String("yes")  ? QMessageBox::Yes
                                              : step.action == QLatin1String("no") ? QMessageBox::No
                                                                                   : QMessageBox::Ok;
    QAbstractButton* button = box->button(which);
    if (button == nullptr)
        unexpected(describe(modal) + QStringLiteral(" has no button for ") + step.action);
    button->click();
}

void logIn(QWidget* modal, const Step& step) {
    auto* password = modal->findChild<QLineEdit*>(QStringLiteral("pass"));
    auto* ok = modal->findChild<QAbstractButton*>(QStringLiteral("RzBitBtn1"));
    if (modal->objectName() != QLatin1String("fLogin") || password == nullptr || ok == nullptr)
        unexpected(describe(modal) + QStringLiteral(" for the login"));
    password->clear();
    QTest::keyClicks(password, step.text);
    ok->click();
}

void addCategory(QWidget* window, const Step& step) {
    auto* tree = window->findChild<QTreeView*>(QStringLiteral("CollTree"));
    auto* add = window->findChild<QAbstractButton*>(QStringLiteral("RzBitBtn1"));
    if (tree == nullptr || add == nullptr || tree->model()->rowCount() == 0)
        unexpected(QStringLiteral("a main window without its tree"));
    const QRect root = tree->visualRect(tree->model()->index(0, 0));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, root.center());
    add->click();
    auto* editor = tree->viewport()->findChild<QLineEdit*>();
    if (editor == nullptr)
        unexpected(QStringLiteral("no edit for the new category's name"));
    editor->selectAll();
    // Chinese is typed through an input method, which hands over the finished text.
    QInputMethodEvent typed;
    typed.setCommitString(step.text);
    QApplication::sendEvent(editor, &typed);
    QTest::keyClick(editor, Qt::Key_Return);
}

// Looks every few milliseconds; schedules its next look before it acts, since an action may open
// a modal window whose nested event loop must see the next step played.
class Player : public QObject {
public:
    explicit Player(QObject* parent) : QObject(parent) {
        timer_.setSingleShot(true);
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { look(); });
        timer_.start();
    }

private:
    void look() {
        timer_.start();
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && !modal->isVisible())
            modal = nullptr;
        if (modal != nullptr && modal != lastSeen_) {
            lastSeen_ = modal;
            report(describe(modal));
        }
        if (script().isEmpty())
            return;
        const Step step = script().first();
        const bool forTheWindow =
            step.action == QLatin1String("add-category") || step.action == QLatin1String("close");
        if (forTheWindow) {
            if (modal != nullptr)
                unexpected(describe(modal) + QStringLiteral(" before ") + step.action);
            QWidget* window = mainWindow();
            if (window == nullptr)
                return;
            script().removeFirst();
            if (step.action == QLatin1String("close"))
                window->close();
            else
                addCategory(window, step);
            return;
        }
        if (modal == nullptr || modal == lastHandled_)
            return;
        lastHandled_ = modal;
        script().removeFirst();
        if (step.action == QLatin1String("login"))
            logIn(modal, step);
        else if (step.action == QLatin1String("escape"))
            QTest::keyClick(modal, Qt::Key_Escape);
        else
            pressButton(modal, step);
    }

    QTimer timer_;
    QPointer<QWidget> lastSeen_;
    QPointer<QWidget> lastHandled_;
};

void startPlaying() {
    new Player(QCoreApplication::instance());
}

} // namespace

// Runs as soon as the program has made its application object.
Q_COREAPP_STARTUP_FUNCTION(startPlaying)

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        script().append(equals < 0 ? Step{argument, {}}
                                   : Step{argument.left(equals), argument.mid(equals + 1)});
    }
    // The program reads no arguments of its own.
    int programArgc = 1;
    return koravel::runApplication(programArgc, argv);
}
