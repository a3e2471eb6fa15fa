// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/RecordMatches.h"

#include "core/records/RecordTables.h"
#include "core/search/MatchSql.h"
#include "core/search/RecordSearchFields.h"
#include "core/search/RecordSearchIndex.h"
#include "core/search/SqlRows.h"
#include "core/search/StopGuard.h"

#include <QStringList>

#include <algorithm>

namespace koravel {
namespace {

using EntryTable = RecordSearchIndex::IndexedEntries;

// Each statement built here has one parameter, written `?` or `?1`, so binding position 1 is
// enough even where several tests repeat `?1`.
void bindWord(sqlite3_stmt* statement, const QString& word) {
    sqlrows::bindText(statement, 1, word);
}

// The filter in braces limits the match to the given columns, as in `{marks provenance} : ` before
// the phrase, so one query covers them all. The rowids it returns are item IDs.
std::vector<int> indexedIds(const StopGuard& guard, const QStringList& columns, const QString& word) {
    const QString match = QStringLiteral("{%1} : %2").arg(columns.join(u' '), matchsql::phrase(word));
    return matchsql::idsOf(guard,
                           QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ? ORDER BY rowid")
                               .arg(RecordSearchIndex::table()),
                           [&](sqlite3_stmt* statement) { bindWord(statement, match); });
}

// Reads the entry table itself, with one instr test for each text joined by OR. A NULL text makes
// only its own test NULL, so the others still decide. DISTINCT is needed because an item can have
// several entries.
std::vector<int> scannedIds(const StopGuard& guard, const EntryTable& entries, const QString& word) {
    QStringList tests;
    for (const QString& text : entries.texts)
        tests << QStringLiteral("instr(%1, ?1) > 0").arg(matchsql::comparable(text, word));
    return matchsql::idsOf(guard,
                           QStringLiteral("SELECT DISTINCT collid FROM %1 WHERE %2 ORDER BY collid")
                               .arg(entries.table, tests.join(QStringLiteral(" OR "))),
                           [&](sqlite3_stmt* statement) { bindWord(statement, matchsql::latinLower(word)); });
}

// The path of every place is built from the top down; a place on a loop of parents, which no
// path from the top reaches, has none.
std::vector<int> locatedIds(const StopGuard& guard, const QString& word) {
    // A parent of NULL or 0 marks a top place. With Room at the top and Shelf inside it, Shelf's
    // path is "Room › Shelf", so a word found in "Room" also finds the items kept on Shelf.
    const QString sql = QStringLiteral("WITH RECURSIVE paths(id, path) AS ("
                                       "SELECT ID, name FROM place WHERE coalesce(parent, 0) = 0 UNION ALL "
                                       "SELECT place.ID, paths.path || ' › ' || place.name FROM place "
                                       "JOIN paths ON place.parent = paths.id) "
                                       "SELECT DISTINCT collid FROM itemplace WHERE placeid IN "
                                       "(SELECT id FROM paths WHERE instr(%1, ?1) > 0) ORDER BY collid")
                            .arg(matchsql::comparable(QStringLiteral("path"), word));
    return matchsql::idsOf(guard, sql,
                           [&](sqlite3_stmt* statement) { bindWord(statement, matchsql::latinLower(word)); });
}

// Only appends; ids() puts the combined list in order and removes repeats at the end.
void addIds(std::vector<int>& all, const std::vector<int>& more) {
    all.insert(all.end(), more.begin(), more.end());
}

} // namespace

std::vector<int> RecordMatches::ids(const StopGuard& guard, const std::vector<SearchField>& fields,
                                    const QString& word, bool indexed) {
    // The queries below name the record tables and would fail to prepare without them.
    if (!RecordTables::present(guard.db()))
        return {};
    const auto looksIn = [&](const QString& column) {
        return std::any_of(fields.begin(), fields.end(),
                           [&](const SearchField& field) { return field.column == column; });
    };
    std::vector<int> all;
    // Depends on the word alone, so marks and provenance are either both matched through the index
    // or both scanned.
    const bool throughIndex = indexed && matchsql::isIndexable(word);
    QStringList indexedColumns;
    for (const EntryTable& entries : RecordSearchIndex::entries()) {
        if (!looksIn(entries.column))
            continue;
        if (throughIndex)
            indexedColumns << entries.column;
        else
            addIds(all, scannedIds(guard, entries, word));
    }
    // FTS5 rejects an empty column filter as a syntax error, so no query is made when no column
    // was collected.
    if (!indexedColumns.isEmpty())
        addIds(all, indexedIds(guard, indexedColumns, word));
    // Location is not among entries(), so it is looked up here whatever `indexed` says.
    if (looksIn(recordfield::location))
        addIds(all, locatedIds(guard, word));
    // std::unique removes only neighbouring repeats, so the sort must come first: 3, 7 from one
    // source and 2, 7 from another end as 2, 3, 7.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

} // namespace koravel
