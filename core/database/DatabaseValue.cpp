// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/DatabaseValue.h"

#include <QLocale>

#include <cmath>
#include <limits>
#include <optional>

namespace koravel {
namespace {

// Turns stored values into the kind a caller asks for, and date-times into their stored text. The
// valueAs functions branch on the alternative the variant holds; where a conversion cannot be
// made, the helpers lead to 0, 0.0 or the zero date-time instead of an exception. Writing and
// reading share one format string, so the text dateTimeValue produces is the first form
// textAsDateTime tries.
const QString& dateTimeFormat() {
    static const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return format;
}

std::optional<int> roundedToInt(double number) {
    // NaN would slip through the range check below, since both comparisons are false for it, and
    // casting it to int is undefined.
    if (!std::isfinite(number))
        return std::nullopt;
    const double rounded = std::round(number);
    // The range is checked after rounding: 2147483647.4 still fits, while 2147483647.5 becomes
    // 2147483648 and is refused.
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(rounded);
}

std::optional<int> narrowedToInt(qint64 number) {
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

int textAsInt(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    // Whole numbers are tried first, so "3000000000" parses here and reads as 0 because it does
    // not fit. "2.6" and "1e3" fail here and go on to the real parser, giving 3 and 1000.
    const qint64 whole = trimmed.toLongLong(&ok);
    if (ok)
        return narrowedToInt(whole).value_or(0);
    const double number = trimmed.toDouble(&ok);
    return ok ? roundedToInt(number).value_or(0) : 0;
}

double textAsDouble(const QString& text) {
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0.0;
}

QDateTime textAsDateTime(const QString& text) {
    const QString trimmed = text.trimmed();
    QDateTime dateTime = QDateTime::fromString(trimmed, dateTimeFormat());
    if (!dateTime.isValid())
        dateTime = QDateTime::fromString(trimmed, Qt::ISODate);
    if (!dateTime.isValid()) {
        const QDate date = QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd"));
        if (date.isValid())
            dateTime = date.startOfDay();
    }
    return dateTime.isValid() ? dateTime : zeroDateTime();
}

// Merges several lambdas into one visitor, with overload resolution picking the branch. std::visit
// must be able to call it with every alternative, so a visitor that leaves one unhandled does not
// compile.
template <typename... Handlers> struct Overloaded : Handlers... { using Handlers::operator()...; };
template <typename... Handlers> Overloaded(Handlers...) -> Overloaded<Handlers...>;

} // namespace

QDateTime zeroDateTime() {
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

QString valueAsText(const DatabaseValue& value) {
    return std::visit(
        Overloaded{
            [](std::monostate) { return QString(); },
            [](qint64 number) { return QString::number(number); },
            [](double number) { return QString::number(number, 'g', QLocale::FloatingPointShortest); },
            [](const QString& text) { return text; },
            [](const QByteArray& bytes) { return QString::fromUtf8(bytes); },
        },
        value);
}

int valueAsInt(const DatabaseValue& value) {
    return std::visit(Overloaded{
                          [](std::monostate) { return 0; },
                          [](qint64 number) { return narrowedToInt(number).value_or(0); },
                          [](double number) { return roundedToInt(number).value_or(0); },
                          [](const QString& text) { return textAsInt(text); },
                          [](const QByteArray&) { return 0; },
                      },
                      value);
}

// An integer beyond 2^53 can lose its last digits: 9007199254740993 reads as 9007199254740992.
double valueAsDouble(const DatabaseValue& value) {
    return std::visit(Overloaded{
                          [](std::monostate) { return 0.0; },
                          [](qint64 number) { return static_cast<double>(number); },
                          [](double number) { return number; },
                          [](const QString& text) { return textAsDouble(text); },
                          [](const QByteArray&) { return 0.0; },
                      },
                      value);
}

QDateTime valueAsDateTime(const DatabaseValue& value) {
    if (const QString* text = std::get_if<QString>(&value))
        return textAsDateTime(*text);
    return zeroDateTime();
}

QByteArray valueAsBytes(const DatabaseValue& value) {
    if (const QByteArray* bytes = std::get_if<QByteArray>(&value))
        return *bytes;
    if (const QString* text = std::get_if<QString>(&value))
        return text->toUtf8();
    return {};
}

DatabaseValue dateTimeValue(const QDateTime& dateTime) {
    if (!dateTime.isValid())
        return std::monostate();
    // The format has no fraction of a second, so 10:15:30.750 is stored as 10:15:30.
    return dateTime.toString(dateTimeFormat());
}

} // namespace koravel
