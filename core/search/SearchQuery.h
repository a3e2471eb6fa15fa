// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/search/SearchFields.h"

#include <QDate>
#include <QString>

#include <vector>

namespace koravel {

enum class Comparison { Less, LessOrEqual, Equal, GreaterOrEqual, Greater };

// The sign of a comparison as a search writes it, which is SQL's too: "<", "<=", "=", ">=", ">".
QString comparisonSign(Comparison comparison);

// One word of a search, every one of which an item must match.
struct SearchTerm {
    enum class Kind {
        // A plain word: found in the item's name, in any text field or in the marks, provenance
        // and location of its records.
        AnyText,
        // FIELD:word: found in that text field, in the name when the field is nameField(), in
        // that part of the records for one of recordFields().
        Field,
        // FIELD>value and the like, on a number or date field.
        Comparison,
        // 藏品编号:重复, the items whose number another item has too (RepeatedNumbers).
        RepeatedNumber,
    };

    Kind kind = Kind::AnyText;
    SearchField field;
    // The text looked for, for AnyText and Field: a substring, Latin letters in either case.
    QString word;
    koravel::Comparison comparison = koravel::Comparison::Equal;
    // The value compared with: `number` for an integer or number field, `date` for a date field.
    double number = 0;
    QDate date;
};

// A search text, parsed. Words are separated by blanks; "…" or “…” keep blanks and signs as
// text. FIELD:word (or FIELD：word) looks in one field; FIELD>value, <, >=, <= and = compare a
// number or date field (dates YYYY-MM-DD). FIELD is a caption without its colon (藏品年代), the
// same without a leading 藏品 (年代) or the column name in any case (CPND); 款识, 来源 and 位置
// name the parts of the records beyond the twelve fields (RecordSearchFields). Text that names no
// field, a comparison of a text field, a word looked for in a number or date field, a value that
// is no number or date and a word longer than kLongestWord make an invalid query whose error()
// says so in words for the user.
class SearchQuery {
public:
    // The most characters a word looked for may have. Finding a word costs up to its length times
    // the length of the text it is looked for in (the index compares every one of its overlapping
    // three characters at every place where the text repeats itself); a cap keeps that a bounded
    // multiple of reading the text.
    static constexpr int kLongestWord = 64;

    static SearchQuery parse(const QString& text);

    bool isValid() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }
    // Empty for a text of blanks only, and for an invalid query.
    const std::vector<SearchTerm>& terms() const { return terms_; }

private:
    std::vector<SearchTerm> terms_;
    QString error_;
};

} // namespace koravel
