// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

struct sqlite3;

namespace koravel {

// The tables of the records beyond the twelve fields (ExtendedRecord), beside collinfo, which
// keeps its twelve columns as they are, so that a program that knows only those reads the
// database as before. Every table is keyed by the item's ID (collid, as in pic); the entries of
// an item are in the order of seq, from 0.
//
//   mark             the marks and inscriptions
//   measurement      the measurements
//   provenance       where the item came from
//   valuation        the valuations
//   conditioncheck   the condition checks, and conditionpic the pictures linked to each
//   place            the user's tree of storage places (parent NULL at the top)
//   itemplace        where each item is kept now
//   placemove        each item's moves between places, oldest first
//   document         the documents' bytes, like pic's pictures
class RecordTables {
public:
    // Whether the database has them: made new by this program or brought up to date to
    // CollectionSchema::recordTables, the step that makes them.
    static bool present(sqlite3* db);
};

} // namespace koravel
