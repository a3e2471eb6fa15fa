// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/NumericEdit.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace koravel {
namespace {

// Two numeric edits in a window, so that the focus can leave the first for the second.
struct EditPair {
    EditPair() {
        // The window is the parent of both edits and deletes them, so the raw pointers stay valid
        // as long as the pair lives.
        first = new NumericEdit(&window);
        second = new NumericEdit(&window);
        second->move(0, 40);
        // The part before the semicolon formats zero and positive values, the part after it
        // negative ones: 1234.5 shows as "1,234.50 kg", -2500.25 as "(2,500)".
        first->setDisplayFormat(QStringLiteral(",0.00 kg;(,0)"));
        window.show();
        window.activateWindow();
        // The second edit takes the focus, so a test starts with the first one showing its
        // formatted text.
        enter(second);
    }
    void enter(NumericEdit* edit) {
        edit->setFocus();
        // Delivers the pending activation and focus events, since the edit changes its text on
        // gaining and losing the focus.
        QApplication::processEvents();
    }

    QWidget window;
    NumericEdit* first;
    NumericEdit* second;
};

TEST(NumericEdit, ShowsTheFormatUnfocusedAndThePlainNumberWhileEditing) {
    EditPair pair;
    EXPECT_EQ(pair.first->text(), QStringLiteral("0.00 kg"));
    EXPECT_TRUE(pair.first->alignment() & Qt::AlignRight);
    pair.first->setValue(1234.5);
    EXPECT_EQ(pair.first->text(), QStringLiteral("1,234.50 kg"));
    pair.enter(pair.first);
    EXPECT_EQ(pair.first->text(), QStringLiteral("1234.5"));
    pair.first->clear();
    QTest::keyClicks(pair.first, QStringLiteral("-2,500.25"));
    // The value is read while the edit still has the focus: the thousands separator is accepted
    // and the typed text counts at once.
    EXPECT_EQ(pair.first->value(), -2500.25);
    pair.enter(pair.second);
    EXPECT_EQ(pair.first->value(), -2500.25);
    // The negative format has no decimals, but rounding touches the text only: the value keeps its
    // .25.
    EXPECT_EQ(pair.first->text(), QStringLiteral("(2,500)"));
    EXPECT_EQ(pair.first->property("value").toDouble(), -2500.25);
}

TEST(NumericEdit, EmptyTextIsZeroAndTextThatIsNoNumberGoesBackToTheLastValue) {
    EditPair pair;
    pair.first->setValue(12);
    pair.enter(pair.first);
    pair.first->clear();
    pair.enter(pair.second);
    // Empty text means zero and does not bring back the 12 set before.
    EXPECT_EQ(pair.first->value(), 0);
    EXPECT_EQ(pair.first->text(), QStringLiteral("0.00 kg"));

    pair.first->setValue(12);
    pair.enter(pair.first);
    // Typing refuses letters; text set from code or a lone sign is dropped on leaving.
    QTest::keyClicks(pair.first, QStringLiteral("abc"));
    EXPECT_EQ(pair.first->text(), QStringLiteral("12"));
    // setText() gets past the check on typed keys, so the value has to hold out against the bad
    // text by itself, even before the focus leaves.
    pair.first->setText(QStringLiteral("zwölf"));
    EXPECT_EQ(pair.first->value(), 12);
    pair.enter(pair.second);
    EXPECT_EQ(pair.first->value(), 12);
    EXPECT_EQ(pair.first->text(), QStringLiteral("12.00 kg"));
    pair.enter(pair.first);
    pair.first->setText(QStringLiteral("-"));
    pair.enter(pair.second);
    EXPECT_EQ(pair.first->value(), 12);
}

TEST(NumericEdit, WholeNumbersOnly) {
    EditPair pair;
    pair.first->setIntegersOnly(true);
    pair.first->setDisplayFormat(QStringLiteral(",0 件;(,0)"));
    pair.first->setValue(2.6);
    // Rounded to the nearest whole number: cutting off the decimals would give 2.
    EXPECT_EQ(pair.first->value(), 3);
    pair.enter(pair.first);
    QTest::keyClicks(pair.first, QStringLiteral("."));
    EXPECT_EQ(pair.first->text(), QStringLiteral("3"));
    // A fraction entered as text is refused, not rounded as setValue() does: 1.5 would become 2,
    // yet the value stays 3.
    pair.first->setText(QStringLiteral("1.5"));
    pair.enter(pair.second);
    EXPECT_EQ(pair.first->value(), 3);
    pair.enter(pair.first);
    // A whole number, but above 2147483647, the largest 32-bit integer. It is dropped like text
    // that is no number.
    pair.first->setText(QStringLiteral("99999999999"));
    pair.enter(pair.second);
    EXPECT_EQ(pair.first->value(), 3);
    pair.enter(pair.first);
    // The separator is allowed in whole numbers too, so this is 4000 and not a refused text.
    pair.first->setText(QStringLiteral("4,000"));
    pair.enter(pair.second);
    EXPECT_EQ(pair.first->value(), 4000);
    EXPECT_EQ(pair.first->text(), QStringLiteral("4,000 件"));
}

} // namespace
} // namespace koravel
