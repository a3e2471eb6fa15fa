// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/FieldMatches.h"

#include "core/search/MatchSql.h"
#include "core/search/RecordMatches.h"
#include "core/search/RecordSearchFields.h"
#include "core/search/SearchFields.h"
#include "core/search/SearchIndex.h"
#include "core/search/SqlRows.h"
#include "core/search/StopGuard.h"

#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <iterator>

namespace koravel {
namespace {

using matchsql::idsOf;

// The IDs come in ascending order on both ways, which the union in ids() and the marking of nodes
// by the search rely on.
std::vector<int> wordIds(const StopGuard& guard, const SearchTerm& term, bool indexed) {
    const bool anyText = term.kind == SearchTerm::Kind::AnyText;
    if (indexed && matchsql::isIndexable(term.word)) {
        // The column and colon before the phrase limit an FTS5 match to that one column; without
        // them every indexed column is searched.
        const QString match = anyText
                                  ? matchsql::phrase(term.word)
                                  : term.field.column + QStringLiteral(" : ") + matchsql::phrase(term.word);
        // The rowid of the search table is taken as the record's ID.
        return idsOf(
            guard,
            QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ? ORDER BY rowid").arg(SearchIndex::table()),
            [&](sqlite3_stmt* statement) { sqlrows::bindText(statement, 1, match); });
    }
    // One test for each field, joined by OR. They all name the same parameter ?1, so the word is
    // bound once however many fields there are.
    QStringList tests;
    for (const SearchField& field : anyText ? textFields() : std::vector<SearchField>{term.field})
        tests << QStringLiteral("instr(%1, ?1) > 0").arg(matchsql::comparable(field.column, term.word));
    const QString word = matchsql::latinLower(term.word);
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
        // Written in the stored form, where text order is date order: "2023-09-30" sorts before
        // "2023-10-01". With the time cut off, a record of "2023-10-01 08:30:00" equals that day.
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
    // Fields of this kind are left to RecordMatches; the statements above read only the columns of
    // collinfo or its search table.
    if (term.kind == SearchTerm::Kind::Field && isRecordField(term.field))
        return RecordMatches::ids(guard, {term.field}, term.word, indexed);
    const std::vector<int> fields = wordIds(guard, term, indexed);
    // Only an AnyText term goes on to the second query.
    if (term.kind == SearchTerm::Kind::Field)
        return fields;
    const std::vector<int> records = RecordMatches::ids(guard, recordFields(), term.word, indexed);
    std::vector<int> either;
    // set_union needs both lists ascending and names an ID found in both once: 2, 5 and 5, 8 give
    // 2, 5, 8.
    std::set_union(fields.begin(), fields.end(), records.begin(), records.end(), std::back_inserter(either));
    return either;
}

} // namespace koravel
