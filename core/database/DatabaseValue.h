// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <variant>

namespace koravel {

// One value of a database row, in SQLite's storage classes: NULL, integer, real, text, blob.
// A blob is held as an implicitly shared QByteArray, so handing it out copies no bytes.
using DatabaseValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

// The date-time a NULL or unreadable value reads as: 30 December 1899, 00:00.
QDateTime zeroDateTime();

// Reading a value as the kind the caller asks for. NULL reads as the kind's empty value (empty
// text, 0, 0.0, the zero date-time, no bytes); a value of another kind is converted where that
// makes sense (a number as its digits, a numeric text as its number) and reads as the empty
// value where it does not.
QString valueAsText(const DatabaseValue& value);
// Reals are rounded to the nearest whole number; a value outside 32 bits reads as 0.
int valueAsInt(const DatabaseValue& value);
double valueAsDouble(const DatabaseValue& value);
// Dates are stored as text "YYYY-MM-DD HH:MM:SS" (a bare "YYYY-MM-DD" and ISO 8601 are read too),
// as local time.
QDateTime valueAsDateTime(const DatabaseValue& value);
// A blob reads as its bytes, text as its UTF-8 bytes, anything else as no bytes.
QByteArray valueAsBytes(const DatabaseValue& value);

// The stored form of a date-time: its text, or NULL for an invalid one.
DatabaseValue dateTimeValue(const QDateTime& dateTime);

} // namespace koravel
