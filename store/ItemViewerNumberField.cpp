/*
 * Turns a number into display text by a pattern of one or two sections. setValue keeps the exact
 * value and shows what format makes of it, so rounding affects the text alone. With ",0 件;(,0)",
 * 1234567 becomes "1,234,567 件" and -1234 becomes "(1,234)".
 */
#include "store/ItemViewerNumberField.h"

#include <QLocale>

#include <cmath>

namespace koravel {
namespace {

QString groupThousands(const QString& digits) {
    QString grouped;
    const qsizetype count = digits.size();
    for (qsizetype i = 0; i < count; ++i) {
        // A comma goes where a multiple of three digits remains: with seven digits, before the
        // second and the fifth.
        if (i > 0 && (count - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += digits[i];
    }
    return grouped;
}

bool isPlaceholder(QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
}

} // namespace

ItemViewerNumberField::ItemViewerNumberField(QString displayFormat, QWidget* parent)
    : QLineEdit(parent), displayFormat_(std::move(displayFormat)) {
    setReadOnly(true);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Gives the field its formatted zero before a first value arrives.
    setValue(0);
}

void ItemViewerNumberField::setValue(double value) {
    value_ = value;
    setText(format(value, displayFormat_));
}

QString ItemViewerNumberField::format(double value, const QString& displayFormat) {
    const QStringList sections = displayFormat.split(QLatin1Char(';'));
    // With a single section a negative number uses that one and keeps its minus sign.
    const bool negative = value < 0 && sections.size() > 1;
    const QString section = negative ? sections[1] : sections[0];

    qsizetype first = 0;
    // A leading comma is passed over, so text before the digits may stand on either side of it; it
    // is removed from the prefix below.
    while (first < section.size() && (!isPlaceholder(section[first]) || section[first] == QLatin1Char(',')))
        ++first;
    qsizetype end = section.size();
    while (end > first && !isPlaceholder(section[end - 1]))
        --end;
    const QString pattern = section.mid(first, end - first);
    const bool thousands = section.contains(QLatin1Char(','));
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(pattern.mid(point + 1).count(QLatin1Char('0')));

    const QString number = QLocale::c().toString(negative ? -value : value, 'f', decimals);
    const qsizetype dot = number.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? number : number.left(dot);
    const QString fraction = dot < 0 ? QString() : number.mid(dot);
    const bool sign = whole.startsWith(QLatin1Char('-'));
    // The sign must go before grouping, which counts characters: "-123456" would become
    // "-,123,456".
    if (sign)
        whole.remove(0, 1);
    if (thousands)
        whole = groupThousands(whole);

    QString prefix = section.left(first);
    prefix.remove(QLatin1Char(','));
    return prefix + (sign ? QStringLiteral("-") : QString()) + whole + fraction + section.mid(end);
}

} // namespace koravel
