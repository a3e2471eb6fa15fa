// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/application/MessageBox.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace koravel {
namespace {

using test::ModalAnswerer;

// A key as the user types it: it goes to the widget that has the keyboard focus.
void typeKey(QWidget* box, Qt::Key key) {
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused != nullptr && box->isAncestorOf(focused) ? focused : box, key);
}

MessageBox::Answer askAndType(MessageBox::Answer defaultAnswer, Qt::Key key) {
    ModalAnswerer answerer;
    answerer.then([key](QWidget* box) { typeKey(box, key); });
    const MessageBox::Answer answer =
        MessageBox::ask(MessageBox::Kind::Warning, QStringLiteral("删除吗?"), defaultAnswer);
    EXPECT_TRUE(answerer.done());
    return answer;
}

TEST(MessageBox, EnterAnswersTheDefaultAndEscapeAnswersNo) {
    EXPECT_EQ(askAndType(MessageBox::Answer::Yes, Qt::Key_Return), MessageBox::Answer::Yes);
    EXPECT_EQ(askAndType(MessageBox::Answer::No, Qt::Key_Return), MessageBox::Answer::No);
    EXPECT_EQ(askAndType(MessageBox::Answer::No, Qt::Key_Enter), MessageBox::Answer::No);
    EXPECT_EQ(askAndType(MessageBox::Answer::Yes, Qt::Key_Escape), MessageBox::Answer::No);
    EXPECT_EQ(askAndType(MessageBox::Answer::No, Qt::Key_Escape), MessageBox::Answer::No);
}

TEST(MessageBox, TheCloseButtonAnswersNeitherYesNorNo) {
    ModalAnswerer answerer;
    answerer.closeBox();
    EXPECT_EQ(MessageBox::ask(MessageBox::Kind::Confirmation, QStringLiteral("退出吗?")),
              MessageBox::Answer::Closed);
    EXPECT_EQ(answerer.texts(), QStringList{QStringLiteral("退出吗?")});
}

// The texts of the buttons of the box that the action shows, after which the first is clicked.
QStringList buttonsOfTheBoxOf(const std::function<void()>& show) {
    QStringList texts;
    ModalAnswerer answerer;
    answerer.then([&texts](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons())
            texts << button->text();
        box->buttons().first()->click();
    });
    show();
    EXPECT_TRUE(answerer.done());
    texts.sort();
    return texts;
}

// Qt's own button texts are Chinese whatever the environment's locale (the tests run under C).
TEST(MessageBox, ButtonsSpeakChinese) {
    EXPECT_EQ(
        buttonsOfTheBoxOf([] { MessageBox::ask(MessageBox::Kind::Information, QStringLiteral("问题")); }),
        (QStringList{QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")}));
    EXPECT_EQ(buttonsOfTheBoxOf([] { MessageBox::message(QStringLiteral("消息")); }),
              QStringList{QStringLiteral("确定")});
    EXPECT_EQ(buttonsOfTheBoxOf([] { MessageBox::error(QStringLiteral("错误")); }),
              QStringList{QStringLiteral("确定")});
}

// A window manager writes the title in its title bar beside the window's icon and its minimise,
// maximise and close buttons, each about as wide as the bar is high (32 pixels here, a large bar).
// A box with a short text and one button is given room for all of them.
TEST(MessageBox, IsWideEnoughForItsTitleBesideTheTitleBarsButtons) {
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(MessageBox::title()) + 4 * 32;
    const struct {
        const char* name;
        std::function<void()> show;
    } boxes[] = {
        {"message", [] { MessageBox::message(QStringLiteral("成功")); }},
        {"question", [] { MessageBox::ask(MessageBox::Kind::Confirmation, QStringLiteral("好？")); }},
        {"error", [] { MessageBox::error(QStringLiteral("错。")); }},
    };
    for (const auto& [name, show] : boxes) {
        int width = 0;
        ModalAnswerer answerer;
        answerer.then([&width](QWidget* box) {
            width = box->width();
            qobject_cast<QMessageBox*>(box)->buttons().first()->click();
        });
        show();
        EXPECT_TRUE(answerer.done()) << name;
        EXPECT_GE(width, needed) << name;
    }
}

} // namespace
} // namespace koravel
