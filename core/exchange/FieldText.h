// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exchange/ExchangeFields.h"
#include "core/exchange/ExportModel.h"

#include <QString>

#include <variant>

namespace koravel {

// The text forms of field values: the plain form of CSV files, which an import reads back, and
// the display form of the printed and HTML catalogues.
class FieldText {
public:
    // A number without thousands separators or exponent, '.' as the decimal mark, rounded to 15
    // significant digits with trailing zeros dropped. Every decimal number of up to 15 digits
    // comes back as written ("0.3", not the 0.30000000000000004 that adding 0.1 and 0.2 gives),
    // and reads back as the same double.
    static QString plainNumber(double value);

    // The plain form: NULL empty, numbers as plainNumber, dates "YYYY-MM-DD"; a stored value
    // that is not of its field's kind (text in a number field, a date that is no date) as stored.
    static QString plain(const FieldValue& value, FieldKind kind);

    // The display form: numbers by the field's display format, dates "YYYY-MM-DD", NULL empty.
    static QString display(const FieldValue& value, const ExchangeField& field);

    // A sum of money as the item windows show prices ("￥1,234.50").
    static QString amount(double value);
    // A date as titles show it ("2024年3月5日").
    static QString longDate(const QDate& date);

    // The number a value stands for, when it is one.
    static std::optional<double> numberOf(const FieldValue& value);

    // Reads the text of a CSV cell as a value of the field's kind: empty text is NULL for numbers
    // and dates and empty text for text fields. Numbers may have blanks around them, a sign, a
    // decimal point, an exponent and thousands separators in groups of three; the quantity must be
    // a whole number within 32 bits. Dates are year, month and day with "-", "/" or "." between
    // them or as "2024年3月5日", optionally followed by a time of day, which is dropped. What is
    // none of that gives the reason, in words for the user.
    struct Parsed {
        FieldValue value;
        QString error;
    };
    static Parsed parse(const QString& text, const ExchangeField& field);
};

} // namespace koravel
