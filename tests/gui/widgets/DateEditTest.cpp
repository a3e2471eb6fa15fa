// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/DateEdit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace koravel {
namespace {

// A date edit in a window beside a line the focus can leave for, entered by Tab as a user does.
struct DateBench {
    explicit DateBench(bool blankAllowed = false) {
        date = new DateEdit(&window);
        other = new QLineEdit(&window);
        other->move(0, 40);
        date->setBlankAllowed(blankAllowed);
        date->setDate(QDate(2001, 2, 3));
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void enter() {
        date->setFocus(Qt::TabFocusReason);
        QTest::qWait(10);
    }
    void leave() {
        other->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    // Types `text` into the focused control, as the keyboard does, and leaves it.
    void type(const QString& text) {
        enter();
        ASSERT_EQ(QApplication::focusWidget(), date);
        QTest::keyClicks(QApplication::focusWidget(), text);
        leave();
    }

    QWidget window;
    DateEdit* date;
    QLineEdit* other;
};

const struct {
    const char* typed;
    QDate meant;
} typings[] = {
    {"2019-04-08", QDate(2019, 4, 8)}, {"2019-4-8", QDate(2019, 4, 8)},   {"20190408", QDate(2019, 4, 8)},
    {"2019/04/08", QDate(2019, 4, 8)}, {"2019.4.8", QDate(2019, 4, 8)},   {"2019 4 8", QDate(2019, 4, 8)},
    {"2019-10-1", QDate(2019, 10, 1)}, {"2019-1-15", QDate(2019, 1, 15)}, {"2019-12-31", QDate(2019, 12, 31)},
    {"1999-2-28", QDate(1999, 2, 28)}, {"0850-06-30", QDate(850, 6, 30)},
};

TEST(DateEdit, TakesADateTypedAsShownOrInTheUsualOtherForms) {
    for (const auto& typing : typings) {
        DateBench bench;
        bench.type(QLatin1String(typing.typed));
        EXPECT_EQ(bench.date->date(), typing.meant) << typing.typed;
        EXPECT_EQ(bench.date->text(), typing.meant.toString(QStringLiteral("yyyy-MM-dd"))) << typing.typed;
    }
}

TEST(DateEdit, ABlankDateTakesTheSameTypingAndIsBlankAgainWhenDeleted) {
    for (const auto& typing : typings) {
        DateBench bench(true);
        bench.date->setBlank();
        EXPECT_EQ(bench.date->text(), QStringLiteral(" "));
        EXPECT_FALSE(bench.date->enteredDate().isValid());
        bench.type(QLatin1String(typing.typed));
        EXPECT_EQ(bench.date->enteredDate(), typing.meant) << typing.typed;
    }
    DateBench bench(true);
    bench.enter();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    bench.leave();
    EXPECT_TRUE(bench.date->isBlank());
    EXPECT_FALSE(bench.date->enteredDate().isValid());
    bench.date->showDate(QDate());
    EXPECT_TRUE(bench.date->isBlank());
}

// Without a blank, deleting leaves a date: the field always has one.
TEST(DateEdit, ADateThatMustBeGivenIsNeverBlank) {
    DateBench bench;
    bench.enter();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    bench.leave();
    EXPECT_FALSE(bench.date->isBlank());
    EXPECT_TRUE(bench.date->enteredDate().isValid());
}

// The calendar shows the month of the date, or today's for a blank one, never the floor's.
TEST(DateEdit, TheCalendarOpensAtTheDateOrAtTodayWhenBlank) {
    for (const bool blank : {false, true}) {
        DateBench bench(true);
        if (blank)
            bench.date->setBlank();
        // The calendar's button is the right-hand end of the edit.
        QTest::mouseClick(bench.date, Qt::LeftButton, {},
                          QPoint(bench.date->width() - 4, bench.date->height() / 2));
        QCalendarWidget* calendar = bench.date->calendarWidget();
        ASSERT_TRUE(calendar->isVisible()) << blank;
        const QDate expected = blank ? QDate::currentDate() : QDate(2001, 2, 3);
        EXPECT_EQ(calendar->yearShown(), expected.year()) << blank;
        EXPECT_EQ(calendar->monthShown(), expected.month()) << blank;
        calendar->window()->hide();
        // Looking is no choice: the blank stays blank.
        EXPECT_EQ(bench.date->isBlank(), blank);
    }
}

} // namespace
} // namespace koravel
