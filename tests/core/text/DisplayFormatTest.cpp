// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/DisplayFormat.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

// Checks formatNumber against tables of value, format and expected text. A format holds a part for
// positive numbers and zero and, after a semicolon, an optional part for negatives, which shows
// the number without a minus sign. A comma asks for thousands separators wherever it stands in its
// part, even before the currency sign, and other characters are copied as they are.
const QString pieces = QStringLiteral(",0 件;(,0)");
const QString kilograms = QStringLiteral(",0.00 kg;(,0)");
const QString yuan = QStringLiteral(",￥0.00;(,0.00)");

struct Case {
    double value;
    QString format;
    QString expected;
};

// Halves round away from zero by the decimal value as written: 2.675 gives 2.68 although the
// nearest double lies just below it. The chosen part sets the decimals, so -1234.5 kg becomes
// (1,235), while -0.4 rounds to 0 there and is shown as zero by the first part.
TEST(DisplayFormat, FormatsTheEditorsNumbers) {
    const Case cases[] = {
        {1234, pieces, QStringLiteral("1,234 件")},
        {0, pieces, QStringLiteral("0 件")},
        {7, pieces, QStringLiteral("7 件")},
        {-1234, pieces, QStringLiteral("(1,234)")},
        {1234567890, pieces, QStringLiteral("1,234,567,890 件")},
        {999.5, pieces, QStringLiteral("1,000 件")},
        {-1234.5, kilograms, QStringLiteral("(1,235)")},
        {0, kilograms, QStringLiteral("0.00 kg")},
        {12.5, kilograms, QStringLiteral("12.50 kg")},
        {0.004, kilograms, QStringLiteral("0.00 kg")},
        {0.005, kilograms, QStringLiteral("0.01 kg")},
        {2.675, kilograms, QStringLiteral("2.68 kg")},
        {1.005, kilograms, QStringLiteral("1.01 kg")},
        {999.995, kilograms, QStringLiteral("1,000.00 kg")},
        // A negative value that rounds to zero is zero.
        {-0.4, kilograms, QStringLiteral("0.00 kg")},
        {-0.5, kilograms, QStringLiteral("(1)")},
        {1234567.891, yuan, QStringLiteral("￥1,234,567.89")},
        {-0.5, yuan, QStringLiteral("(0.50)")},
        {-1234567.891, yuan, QStringLiteral("(1,234,567.89)")},
        {0, yuan, QStringLiteral("￥0.00")},
        {100, yuan, QStringLiteral("￥100.00")},
        {-0.004, yuan, QStringLiteral("￥0.00")},
        {0.125, yuan, QStringLiteral("￥0.13")},
        {1e15, yuan, QStringLiteral("￥1,000,000,000,000,000.00")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.format), c.expected) << c.value << " " << c.format.toStdString();
}

// A '#' shows a digit only where one is needed, so 0.5 loses its leading zero and 1.5 its second
// decimal, while "000" pads 5 to 005. An empty part after the semicolon counts as none.
TEST(DisplayFormat, OtherFormShapes) {
    const Case cases[] = {
        // No part for negatives: the first part with a minus sign.
        {-1234.5, QStringLiteral("0.0"), QStringLiteral("-1234.5")},
        {1234.5, QStringLiteral("0"), QStringLiteral("1235")},
        {5, QStringLiteral("000"), QStringLiteral("005")},
        {0.5, QStringLiteral("#.00"), QStringLiteral(".50")},
        {1.5, QStringLiteral("0.0#"), QStringLiteral("1.5")},
        {1.25, QStringLiteral("0.0#"), QStringLiteral("1.25")},
        {-3, QStringLiteral("0;"), QStringLiteral("-3")},
        {12, QStringLiteral("编号 0 号"), QStringLiteral("编号 12 号")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.format), c.expected) << c.value << " " << c.format.toStdString();
}

} // namespace
} // namespace koravel
