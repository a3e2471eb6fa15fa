// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstddef>

struct sqlite3;

namespace koravel {
class CatalogueIndex;
class ReadConnection;
} // namespace koravel

namespace koravel::bench {

// Words of the notes of writeSearchRecords(), in about 1 % and 10 % of the records.
inline const char* const rareWord = "底足修复";
inline const char* const commonWord = "乾隆年制";

// Writes Database.dat at `path` (made new) with records 1 … `items`, varied as a collection is
// (eras, materials, places, notes drawn from lists), so that a word matches a realistic share.
void writeSearchRecords(const QString& path, int items);

// The baseline of a search: a plain LIKE full scan over the text columns the search reads.
std::size_t likeScan(sqlite3* db, const char* word);
// The baseline of the totals: one plain sum over the whole table.
void plainSum(sqlite3* db);
// The program's search for `word` over the whole catalogue; the number of nodes found.
std::size_t search(ReadConnection& connection, const CatalogueIndex& index, const char* word);

} // namespace koravel::bench
