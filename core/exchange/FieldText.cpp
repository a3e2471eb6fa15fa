// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/FieldText.h"

#include "core/text/DisplayFormat.h"

#include <QRegularExpression>

#include <charconv>
#include <climits>
#include <cmath>

namespace koravel {
namespace {

// Converts field values to text and back. plain() and display() turn a stored value into text;
// parse() picks a reader by the field's kind and reports bad input as an error text in Parsed, not
// as an exception. Dates are stored as text with a time of day, so parseDate() appends midnight
// and plain() cuts the time off again. numberOf() settles what counts as a number for display: a
// value held as qint64 or double, not text that looks like one.
const QString storedDateFormat = QStringLiteral("yyyy-MM-dd");

// A stored date: "YYYY-MM-DD", alone or followed by a time of day.
std::optional<QDate> storedDate(const QString& text) {
    // The eleventh character must be a blank or "T": "2024-03-05 00:00:00" passes, "2024-03-051"
    // does not. What comes after it is not checked.
    if (text.size() < 10 ||
        (text.size() > 10 && text[10] != QLatin1Char(' ') && text[10] != QLatin1Char('T')))
        return std::nullopt;
    const QDate date = QDate::fromString(text.left(10), storedDateFormat);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

QString quoted(const ExchangeField& field, const QString& text) {
    return QStringLiteral("%1“%2”").arg(field.caption, text);
}

FieldText::Parsed parseNumber(const QString& text, const ExchangeField& field) {
    // Commas are removed only where they part groups of three: "1,234.50" becomes "1234.50", while
    // "1,23" keeps its comma and then fails the plain pattern.
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    QString number = text.trimmed();
    // The currency sign counts only in front of the number's own sign: "￥-5" is read as -5, "-￥5"
    // is not a number.
    if (number.startsWith(QStringLiteral("￥")) || number.startsWith(QStringLiteral("¥")))
        number = number.mid(1).trimmed();
    if (grouped.match(number).hasMatch())
        number.remove(QLatin1Char(','));
    if (!plain.match(number).hasMatch())
        return {{}, QStringLiteral("%1不是数字").arg(quoted(field, text))};
    const double value = number.toDouble();
    if (!std::isfinite(value))
        return {{}, QStringLiteral("%1超出范围").arg(quoted(field, text))};
    if (field.kind == FieldKind::Real)
        return {value, {}};
    // A whole number may be written in another form: "2.0" and "2e3" pass, "2.5" does not.
    if (value != std::floor(value))
        return {{}, QStringLiteral("%1不是整数").arg(quoted(field, text))};
    // Must come before the cast below, which is undefined for a double outside the range of
    // qint64.
    if (value < INT_MIN || value > INT_MAX)
        return {{}, QStringLiteral("%1超出范围").arg(quoted(field, text))};
    return {qint64(value), {}};
}

FieldText::Parsed parseDate(const QString& text, const ExchangeField& field) {
    static const QRegularExpression numeric(
        QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})([ T]\\d{1,2}:\\d{2}(:\\d{2}(\\.\\d+)?)?)?$"));
    static const QRegularExpression written(QStringLiteral("^(\\d{4})年(\\d{1,2})月(\\d{1,2})日$"));
    const QString date = text.trimmed();
    QRegularExpressionMatch match = numeric.match(date);
    if (!match.hasMatch())
        match = written.match(date);
    const QDate day = match.hasMatch() ? QDate(match.captured(1).toInt(), match.captured(2).toInt(),
                                               match.captured(3).toInt())
                                       : QDate();
    // The patterns check only the shape. QDate turns down a day such as 2024-02-30, and a text
    // that matched neither pattern arrives here as a null date.
    if (!day.isValid())
        return {{}, QStringLiteral("%1不是日期（应为 YYYY-MM-DD）").arg(quoted(field, text))};
    return {day.toString(storedDateFormat) + QStringLiteral(" 00:00:00"), {}};
}

} // namespace

QString FieldText::plainNumber(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    // 15 significant digits in scientific form, "d.dddddddddddddde±x", then written out in full.
    char buffer[40];
    // At most 22 characters are written (sign, digit, point, 14 digits, "e-308"), so the buffer is
    // large enough.
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const QString scientific = QString::fromLatin1(buffer, written.ptr - buffer);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    const bool negative = scientific.startsWith(QLatin1Char('-'));
    QString digits = scientific.left(e).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    const int exponent = scientific.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    // Returning here also drops the sign of a negative zero.
    if (digits == QLatin1String("0"))
        return QStringLiteral("0");
    QString text;
    // The point moves by the exponent: 0.0012 has digits "12" and exponent -3, giving "0." + "00"
    // + "12"; 1200 has "12" and 3, so two zeros follow; 12.5 has "125" and 1, so the point goes
    // after two digits.
    if (exponent < 0)
        text = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
    else if (exponent + 1 >= digits.size())
        text = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
    else
        text = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
    return negative ? QLatin1Char('-') + text : text;
}

QString FieldText::plain(const FieldValue& value, FieldKind kind) {
    if (const auto* whole = std::get_if<qint64>(&value))
        return QString::number(*whole);
    if (const auto* real = std::get_if<double>(&value))
        return plainNumber(*real);
    if (const auto* text = std::get_if<QString>(&value)) {
        if (kind == FieldKind::Date) {
            if (const std::optional<QDate> date = storedDate(*text))
                return date->toString(storedDateFormat);
        }
        return *text;
    }
    return {};
}

QString FieldText::display(const FieldValue& value, const ExchangeField& field) {
    if (!field.displayFormat.isEmpty()) {
        if (const std::optional<double> number = numberOf(value))
            return formatNumber(*number, field.displayFormat);
    }
    return plain(value, field.kind);
}

QString FieldText::amount(double value) {
    return formatNumber(value, ExchangeFields::all()[ExchangeFields::purchasePrice].displayFormat);
}

QString FieldText::longDate(const QDate& date) {
    return date.toString(QStringLiteral("yyyy年M月d日"));
}

std::optional<double> FieldText::numberOf(const FieldValue& value) {
    if (const auto* whole = std::get_if<qint64>(&value))
        return double(*whole);
    if (const auto* real = std::get_if<double>(&value))
        return *real;
    return std::nullopt;
}

FieldText::Parsed FieldText::parse(const QString& text, const ExchangeField& field) {
    // Comes before the test for blank text, so that a text field keeps its blanks and an empty one
    // does not turn into NULL.
    if (field.kind == FieldKind::Text)
        return {text, {}};
    if (text.trimmed().isEmpty())
        return {std::monostate{}, {}};
    return field.kind == FieldKind::Date ? parseDate(text, field) : parseNumber(text, field);
}

} // namespace koravel
