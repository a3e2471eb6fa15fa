// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/application/ErrorGuard.h"

#include "core/Error.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>

#include <stdexcept>

#include <gtest/gtest.h>

namespace koravel {
namespace {

// Checks how an error reaches the user: the rule for the final full stop, the box that guard shows
// when its handler throws, and the box for an exception that escapes an event handler. Both box
// tests arm recordNextBox before causing the error, then wait for the answerer before reading the
// ShownBox it fills.
TEST(ErrorBoxText, AppendsFullStopOnlyAfterCharactersSortingAfterDot) {
    // The last character decides. '!' (U+0021), ',' (U+002C) and '-' (U+002D) sort before '.'
    // (U+002E) and get nothing, and a full stop is not doubled; '?' (U+003F) sorts after it, so
    // "what?" becomes "what?.". An empty message stays empty.
    struct Case {
        QString message;
        QString shown;
    } cases[] = {
        {QStringLiteral("磁盘已满"), QStringLiteral("磁盘已满.")},
        {QStringLiteral("disk full"), QStringLiteral("disk full.")},
        {QStringLiteral("done."), QStringLiteral("done.")},
        {QStringLiteral("Line: 3"), QStringLiteral("Line: 3.")},
        {QStringLiteral("what?"), QStringLiteral("what?.")},
        {QStringLiteral("a,"), QStringLiteral("a,")},
        {QStringLiteral("a-"), QStringLiteral("a-")},
        {QStringLiteral("a!"), QStringLiteral("a!")},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorBoxText(c.message), c.shown) << c.message.toStdString();
}

} // namespace
} // namespace koravel

namespace koravel {
namespace {

// Records the title, icon and text of the next message box and presses its OK button.
struct ShownBox {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Keeps a reference to shown, which must live until the box has been answered.
void recordNextBox(test::ModalAnswerer& answers, ShownBox& shown) {
    answers.then([&shown](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        // Returns from the lambda only; the test itself goes on with shown unfilled.
        ASSERT_NE(box, nullptr);
        shown = {box->windowTitle(), box->text(), box->icon()};
        box->button(QMessageBox::Ok)->click();
    });
}

TEST(ErrorGuard, ShowsTheErrorBoxAndStopsTheHandler) {
    test::ModalAnswerer answers;
    ShownBox shown;
    recordNextBox(answers, shown);
    // Stays false only if the throw leaves the handler at once.
    bool after = false;
    const bool ran = guard([&] {
        throw Error(QStringLiteral("数据库文件不存在"));
        after = true;
    });
    ASSERT_TRUE(answers.waitDone());
    EXPECT_FALSE(ran);
    EXPECT_FALSE(after);
    EXPECT_EQ(shown.title, QStringLiteral("Koravel"));
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
    EXPECT_EQ(shown.text, QStringLiteral("数据库文件不存在."));
}

// An object whose event handler lets an exception out, as a handler without its own guard would.
class Thrower : public QObject {
protected:
    // Throws for the posted User event alone; other events keep QObject's handling.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User)
            throw std::runtime_error("escaped");
        return QObject::event(event);
    }
};

TEST(ErrorGuard, TheApplicationCatchesWhatAHandlerLetsThrough) {
    test::ModalAnswerer answers;
    ShownBox shown;
    recordNextBox(answers, shown);
    Thrower thrower;
    // Posted rather than sent, so the event loop delivers it while waitDone runs and the exception
    // passes through the application, not through this test. The queue owns the event.
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    ASSERT_TRUE(answers.waitDone());
    EXPECT_EQ(shown.text, QStringLiteral("escaped."));
    EXPECT_EQ(shown.icon, QMessageBox::Critical);
}

} // namespace
} // namespace koravel
