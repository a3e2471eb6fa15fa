// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/SearchQuery.h"

#include "core/search/FieldNames.h"
#include "core/search/QueryWords.h"
#include "core/search/RepeatedNumbers.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace koravel {
namespace {

// Where the sign that follows a field name starts, and what it means. Full-width signs count too,
// since a Chinese input method types those.
struct Sign {
    // -1 means that no sign was found, 0 that the word begins with one; parseWord takes both as
    // plain text.
    qsizetype at = -1;
    qsizetype length = 0;
    // Set for a colon only; `comparison` then keeps its default and is not read.
    bool contains = false;
    Comparison comparison = Comparison::Equal;
};

bool isEqualsSign(QChar c) {
    return c == u'=' || c == u'＝';
}

// The leftmost sign before quotedFrom wins and the rest of the word is its value: x>=5 gives at 1,
// length 2 and GreaterOrEqual, leaving 5.
Sign firstSign(const QueryWord& word) {
    for (qsizetype at = 0; at < word.quotedFrom; ++at) {
        const QChar c = word.text.at(at);
        // An equals sign at quotedFrom or later is not joined to the < or > before it and stays in
        // the value.
        const bool equalsNext = at + 1 < word.quotedFrom && isEqualsSign(word.text.at(at + 1));
        if (c == u':' || c == u'：')
            return {at, 1, true};
        // Nothing is joined to an equals sign: x=>5 is Equal with the value >5, which numberOf
        // then refuses.
        if (isEqualsSign(c))
            return {at, 1, false, Comparison::Equal};
        if (c == u'<' || c == u'＜')
            return equalsNext ? Sign{at, 2, false, Comparison::LessOrEqual}
                              : Sign{at, 1, false, Comparison::Less};
        if (c == u'>' || c == u'＞')
            return equalsNext ? Sign{at, 2, false, Comparison::GreaterOrEqual}
                              : Sign{at, 1, false, Comparison::Greater};
    }
    return {};
}

std::optional<double> numberOf(QString text) {
    // As the numeric edits show amounts: "￥12,000.00" means 12000.
    if (text.startsWith(u'￥') || text.startsWith(u'¥'))
        text.remove(0, 1);
    // Commas go wherever they stand, without a check of the grouping, so 12,00 reads as 1200.
    text.remove(u',');
    bool ok = false;
    // The C locale keeps the point as decimal sign whatever the user's system is set to. It can
    // also read inf and nan, hence the test for a finite number.
    const double number = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// Gives an invalid QDate for text of another form and for a day that does not exist: 2019-1-5 is
// accepted, while 2019-02-30 fits the pattern but fails in QDate. Callers must test isValid().
QDate dateOf(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return {};
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

// The term of one word, or the message that says what is wrong with it.
struct Parsed {
    SearchTerm term;
    // Empty when `term` is usable; otherwise `term` is left at its defaults.
    QString error;
};

// Expects a term whose field, kind and comparison are set, and fills in `date` or `number`
// according to the field's kind.
Parsed compared(SearchTerm term, const QString& fieldName, const QString& value) {
    switch (term.field.kind) {
    case FieldKind::Text:
        return {{}, QStringLiteral("“%1”是文字，不能比较大小；请用“%1:词”查找").arg(fieldName)};
    case FieldKind::Date:
        term.date = dateOf(value);
        if (!term.date.isValid())
            return {{}, QStringLiteral("“%1”不是日期，日期写作 YYYY-MM-DD，例如 2019-01-01").arg(value)};
        return {term, {}};
    // Integer fields take fractions too: a value of 1.5 is kept as it is, not rounded.
    case FieldKind::Integer:
    case FieldKind::Real:
        if (const std::optional<double> number = numberOf(value)) {
            term.number = *number;
            return {term, {}};
        }
        return {{}, QStringLiteral("“%1”不是数字").arg(value)};
    }
    return {};
}

// Passes the term through for a text field; for other kinds it answers with the comparison the
// user could write instead.
Parsed looked(SearchTerm term, const QString& fieldName) {
    if (term.field.kind == FieldKind::Text)
        return {term, {}};
    const QString example =
        term.field.kind == FieldKind::Date ? QStringLiteral("2019-01-01") : QStringLiteral("1000");
    const QString what = term.field.kind == FieldKind::Date ? QStringLiteral("日期") : QStringLiteral("数字");
    return {
        {},
        QStringLiteral("“%1”是%2，请用 >、<、>=、<= 或 = 比较，例如 %1>%3").arg(fieldName, what, example)};
}

// 藏品编号:重复 as typed, not quoted.
bool isRepeatedNumberWord(const SearchField& field, const QString& value, bool typed) {
    // Testing the column rather than the typed name lets every name that FieldNames resolves to
    // CPBH work.
    return typed && field.column == QLatin1String("CPBH") && value == RepeatedNumbers::word();
}

// Splits the word at its first sign, resolves the name before it, then lets the sign choose
// between a repeat search, a text search and a comparison.
Parsed parseWord(const QueryWord& word) {
    const Sign sign = firstSign(word);
    // A sign at the start names no field: the word is text to look for, as is a quoted one.
    if (sign.at <= 0) {
        // The text is kept whole, sign included, and kind stays AnyText.
        SearchTerm term;
        term.word = word.text;
        return {term, {}};
    }
    const QString fieldName = word.text.left(sign.at);
    const QString value = word.text.mid(sign.at + sign.length);
    const std::optional<SearchField> field = FieldNames::find(fieldName);
    // An unknown name is reported before a missing value. Both arguments go in with one call, so a
    // %2 within the typed name is not replaced.
    if (!field)
        return {{},
                QStringLiteral("没有“%1”这个字段；可以查找的字段有：%2").arg(fieldName, FieldNames::list())};
    if (value.isEmpty())
        return {{}, QStringLiteral("“%1”后面缺少要查找的内容").arg(word.text)};
    SearchTerm term;
    term.field = *field;
    // Has to precede the general colon branch, which would look for the word as text. quotedFrom
    // at the end of the text means that no part was quoted.
    if (sign.contains && isRepeatedNumberWord(term.field, value, word.quotedFrom == word.text.size())) {
        term.kind = SearchTerm::Kind::RepeatedNumber;
        return {term, {}};
    }
    if (sign.contains) {
        term.kind = SearchTerm::Kind::Field;
        term.word = value;
        return looked(term, fieldName);
    }
    term.kind = SearchTerm::Kind::Comparison;
    term.comparison = sign.comparison;
    return compared(term, fieldName, value);
}

// QString counts UTF-16 units, and a character beyond the basic plane takes two. Leaving out the
// low surrogates counts it once: two such characters have size 4 and count 2.
qsizetype characterCount(const QString& text) {
    return text.size() - std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLowSurrogate(); });
}

// A word too long to look for, whose start the message quotes, or an empty text.
QString tooLong(const SearchTerm& term) {
    // Comparisons hold a number or date and no word. A repeat search has an empty word and passes;
    // 64 characters pass, 65 do not.
    if (term.kind == SearchTerm::Kind::Comparison || characterCount(term.word) <= SearchQuery::kLongestWord)
        return {};
    constexpr int quoted = 10;
    return QStringLiteral("搜索词“%1…”太长：一个词最多 %2 个字符")
        .arg(term.word.left(quoted))
        .arg(SearchQuery::kLongestWord);
}

} // namespace

QString comparisonSign(Comparison comparison) {
    switch (comparison) {
    case Comparison::Less:
        return QStringLiteral("<");
    case Comparison::LessOrEqual:
        return QStringLiteral("<=");
    case Comparison::Equal:
        return QStringLiteral("=");
    case Comparison::GreaterOrEqual:
        return QStringLiteral(">=");
    case Comparison::Greater:
        return QStringLiteral(">");
    }
    return {};
}

// All or nothing: the first faulty word ends the parsing with its message. A text that yields no
// words gives a valid query without terms.
SearchQuery SearchQuery::parse(const QString& text) {
    SearchQuery query;
    for (const QueryWord& word : splitQueryWords(text)) {
        Parsed parsed = parseWord(word);
        // The length is checked only for a word that parsed, so an earlier message is not
        // overwritten.
        if (parsed.error.isEmpty())
            parsed.error = tooLong(parsed.term);
        if (!parsed.error.isEmpty()) {
            // Drops the terms of the words before the faulty one, so an invalid query never
            // carries a partial search.
            query.terms_.clear();
            query.error_ = parsed.error;
            return query;
        }
        query.terms_.push_back(std::move(parsed.term));
    }
    return query;
}

} // namespace koravel
