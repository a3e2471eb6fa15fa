// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/DisplayFormat.h"

#include <QStringList>

#include <cmath>

namespace koravel {
namespace {

// Turns a number and a display format into text by working on a string of decimal digits.
// formatNumber chooses the format part by sign, parseSection reduces that part to digit counts and
// literal text, and formatMagnitude lays out the digits that roundedDigits supplies. The sign is
// settled only after rounding, so a negative value that vanishes there goes through
// formatMagnitude again as zero.
struct Section {
    QString prefix;
    QString suffix;
    bool thousands = false;
    int wholeDigits = 0;
    int decimals = 0;
    int optionalDecimals = 0;
};

// A second "." falls through to the literal text, while "," is dropped from it wherever it stands.
// ",0.00 kg" gives thousands, one whole digit, two decimals and the suffix " kg".
Section parseSection(const QString& text) {
    Section section;
    bool inNumber = false;
    bool afterPoint = false;
    for (const QChar c : text) {
        if (c == QLatin1Char(',')) {
            section.thousands = true;
        } else if (c == QLatin1Char('.') && !afterPoint) {
            inNumber = true;
            afterPoint = true;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            inNumber = true;
            if (afterPoint && c == QLatin1Char('0'))
                ++section.decimals;
            else if (afterPoint)
                ++section.optionalDecimals;
            else if (c == QLatin1Char('0'))
                ++section.wholeDigits;
        } else if (inNumber) {
            section.suffix += c;
        } else {
            section.prefix += c;
        }
    }
    return section;
}

// The decimal digits of a magnitude rounded half away from zero to `decimals` places, the last
// digit standing for 10^-decimals. The value is first taken to 15 significant digits, as many as
// a double holds faithfully, so that 2.675 rounds to 2.68 although its binary form lies below.
QString roundedDigits(double magnitude, int decimals) {
    const QString scientific = QString::number(magnitude, 'e', 14);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    QString digits = scientific.left(e).remove(QLatin1Char('.'));
    int exponent = scientific.mid(e + 1).toInt();
    int kept = exponent + decimals + 1;
    // Leading zeros leave one digit to round into when the value lies below the last place: 0.05
    // to one decimal has kept 0, becomes "0500..." and rounds to "1".
    if (kept < 1) {
        digits.prepend(QString(1 - kept, QLatin1Char('0')));
        exponent += 1 - kept;
        kept = 1;
    }
    if (kept >= digits.size())
        return digits + QString(kept - digits.size(), QLatin1Char('0'));
    const bool roundUp = digits.at(kept) >= QLatin1Char('5');
    digits.truncate(kept);
    for (qsizetype i = digits.size() - 1; roundUp && i >= 0; --i) {
        if (digits.at(i) != QLatin1Char('9')) {
            digits[i] = QChar(digits.at(i).unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    // With roundUp still set, the carry ran through every kept digit: 9.99 to one decimal leaves
    // "00" and becomes "100", read as 10.0.
    return roundUp ? QLatin1Char('1') + digits : digits;
}

QString withThousands(const QString& whole) {
    QString grouped = whole;
    // Going from right to left keeps the positions still to come valid after each insertion.
    for (qsizetype at = grouped.size() - 3; at > 0; at -= 3)
        grouped.insert(at, QLatin1Char(','));
    return grouped;
}

// The magnitude by a section, or a null string when it rounds to zero.
QString formatMagnitude(double magnitude, const Section& section, bool zeroAllowed) {
    const int decimals = section.decimals + section.optionalDecimals;
    const QString digits = roundedDigits(magnitude, decimals);
    if (!zeroAllowed && digits.count(QLatin1Char('0')) == digits.size())
        return {};
    QString whole = digits.left(std::max<qsizetype>(0, digits.size() - decimals));
    QString fraction = digits.right(std::min<qsizetype>(digits.size(), decimals));
    // Small values have fewer digits than decimals: 0.05 to two places arrives as "5" and needs
    // "05".
    fraction = QString(decimals - fraction.size(), QLatin1Char('0')) + fraction;
    while (whole.size() > 0 && whole.front() == QLatin1Char('0'))
        whole.remove(0, 1);
    // Padding precedes grouping, so the added zeros are counted in the groups of three.
    if (whole.size() < section.wholeDigits)
        whole.prepend(QString(section.wholeDigits - whole.size(), QLatin1Char('0')));
    while (fraction.size() > section.decimals && fraction.back() == QLatin1Char('0'))
        fraction.chop(1);
    QString text = section.prefix + (section.thousands ? withThousands(whole) : whole);
    if (!fraction.isEmpty())
        text += QLatin1Char('.') + fraction;
    return text + section.suffix;
}

} // namespace

QString formatNumber(double value, const QString& format) {
    // Infinity and NaN have no exponent form for roundedDigits to take apart.
    if (!std::isfinite(value))
        return QString::number(value);
    const QStringList parts = format.split(QLatin1Char(';'));
    const Section positive = parseSection(parts.front());
    if (value < 0) {
        const bool hasNegative = parts.size() > 1 && !parts.at(1).isEmpty();
        const QString negative =
            formatMagnitude(-value, hasNegative ? parseSection(parts.at(1)) : positive, false);
        // Null means rounded to zero, which must not show a minus sign.
        if (!negative.isNull())
            return hasNegative ? negative : QLatin1Char('-') + negative;
        value = 0;
    }
    return formatMagnitude(value, positive, true);
}

} // namespace koravel
