// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/FieldMatches.h"

#include "core/database/SqliteCalls.h"
#include "core/search/SearchFields.h"
#include "core/search/SearchIndex.h"
#include "core/search/SqlRows.h"
#include "core/search/StopGuard.h"

#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <climits>

namespace koravel {
namespace {

// The trigram tokenizer makes tokens of three characters (code points, not UTF-16 units).
constexpr qsizetype kShortestIndexedWord = 3;

qsizetype characters(const QString& word) {
    return word.size() - std::count_if(word.begin(), word.end(), [](QChar c) { return c.isLowSurrogate(); });
}

bool hasLatinLetter(const QString& word) {
    return std::any_of(word.begin(), word.end(),
                       [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); });
}

// SQLite's lower() changes only Latin letters; so must the word it is compared with.
QString latinLower(QString word) {
    for (QChar& c : word) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return word;
}

QString phrase(const QString& word) {
    QString quoted = word;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

std::vector<int> idsOf(const StopGuard& guard, const QString& sql,
                       const std::function<void(sqlite3_stmt*)>& bind) {
    const QString doing = QStringLiteral("无法在数据库中查找");
    const SqliteStatement statement = sqlite::prepare(guard.db(), sql, doing);
    bind(statement.get());
    std::vector<int> ids;
    sqlrows::forEachRow(guard, statement.get(), doing, [&](sqlite3_stmt* row) {
        // No item node has an ID beyond 32 bits: such a record can never be a result.
        const qint64 id = sqlite3_column_int64(row, 0);
        if (id >= INT_MIN && id <= INT_MAX)
            ids.push_back(static_cast<int>(id));
    });
    return ids;
}

std::vector<int> wordIds(const StopGuard& guard, const SearchTerm& term, bool indexed) {
    const bool anyText = term.kind == SearchTerm::Kind::AnyText;
    if (indexed && characters(term.word) >= kShortestIndexedWord) {
        const QString match =
            anyText ? phrase(term.word) : term.field.column + QStringLiteral(" : ") + phrase(term.word);
        return idsOf(
            guard,
            QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ? ORDER BY rowid").arg(SearchIndex::table()),
            [&](sqlite3_stmt* statement) { sqlrows::bindText(statement, 1, match); });
    }
    const bool latin = hasLatinLetter(term.word);
    QStringList tests;
    for (const SearchField& field : anyText ? textFields() : std::vector<SearchField>{term.field}) {
        const QString column = latin ? QStringLiteral("lower(%1)").arg(field.column) : field.column;
        tests << QStringLiteral("instr(%1, ?1) > 0").arg(column);
    }
    const QString word = latin ? latinLower(term.word) : term.word;
    return idsOf(guard,
                 QStringLiteral("SELECT ID FROM collinfo WHERE %1 ORDER BY ID")
                     .arg(tests.join(QStringLiteral(" OR "))),
                 [&](sqlite3_stmt* statement) { sqlrows::bindText(statement, 1, word); });
}

std::vector<int> comparedIds(const StopGuard& guard, const SearchTerm& term) {
    const QString column = term.field.column;
    if (term.field.kind == FieldKind::Date) {
        // Stored as "YYYY-MM-DD HH:MM:SS": the day is the first ten characters. Text of another
        // form is no date and matches nothing.
        const QString sql =
            QStringLiteral("SELECT ID FROM collinfo WHERE %1 GLOB "
                           "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' AND substr(%1, 1, 10) %2 ? "
                           "ORDER BY ID")
                .arg(column, comparisonSign(term.comparison));
        const QString day = term.date.toString(QStringLiteral("yyyy-MM-dd"));
        return idsOf(guard, sql, [&](sqlite3_stmt* statement) { sqlrows::bindText(statement, 1, day); });
    }
    // A number is compared as the item windows show it (numeric text as its number); a record
    // without one (NULL) matches no comparison.
    const QString sql = QStringLiteral("SELECT ID FROM collinfo WHERE CAST(%1 AS REAL) %2 ? ORDER BY ID")
                            .arg(column, comparisonSign(term.comparison));
    return idsOf(guard, sql,
                 [&](sqlite3_stmt* statement) { sqlite3_bind_double(statement, 1, term.number); });
}

} // namespace

std::vector<int> FieldMatches::ids(const StopGuard& guard, const SearchTerm& term, bool indexed) {
    if (term.kind == SearchTerm::Kind::Comparison)
        return comparedIds(guard, term);
    return wordIds(guard, term, indexed);
}

} // namespace koravel
