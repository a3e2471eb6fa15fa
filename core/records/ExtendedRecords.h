// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/records/ExtendedRecord.h"

#include <optional>
#include <vector>

struct sqlite3;

namespace koravel {

// Reading and writing an item's extended record on a connection the caller holds open.
//
// Each replace function replaces all of the item's entries of one kind by the list given, in its
// order: adding, editing, removing and reordering entries are all one call. It writes only inside
// the caller's transaction, so that the editor's confirm writes every kind at once, or nothing
// when any step fails and the transaction is rolled back; cancelling keeps the old state.
// Before writing anything it refuses, with an Error naming the entry, an item without its record
// in collinfo, a kind that is not one of RecordChoices', a negative amount, a low valuation above
// the high one, and a link to a picture or document that is not the item's.
class ExtendedRecords {
public:
    // The item's whole extended record; empty for an item without entries and in a database
    // whose version is older than the record tables.
    static ExtendedRecord read(sqlite3* db, int itemId);

    static void replaceMarks(sqlite3* db, int itemId, const std::vector<Mark>& marks);
    static void replaceMeasurements(sqlite3* db, int itemId, const std::vector<Measurement>& measurements);
    static void replaceProvenance(sqlite3* db, int itemId, const std::vector<Provenance>& provenance);

    // Also writes SZJG from the newest valuation (NewestEntries), so that the totals and every
    // reader of the twelve fields agree; gives the value written. Without a valuation that has
    // an amount SZJG keeps what the user entered in the field, and nullopt is given.
    static std::optional<double> replaceValuations(sqlite3* db, int itemId,
                                                   const std::vector<Valuation>& valuations);

    // Also writes CPPX, the item's condition, from the grade (完残程度) of the newest check;
    // gives the text written, nullopt when no check has a grade and CPPX is kept.
    static std::optional<QString> replaceConditions(sqlite3* db, int itemId,
                                                    const std::vector<ConditionCheck>& checks);

    // Removes every entry of the item, its documents, its place and its moves, as purging its
    // record needs; inside the caller's transaction. A database without the tables has none.
    static void removeAll(sqlite3* db, int itemId);
};

} // namespace koravel
