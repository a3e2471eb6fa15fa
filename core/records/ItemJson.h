// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace koravel {

// An item's whole record as one compact UTF-8 JSON document, the output of the command-line
// tool's `show FOLDER ID --json`:
//
//   {"id", "name", "path", "fields": {COLUMN: value}, "pictures": [{"id", "file", "exc", "bytes"}],
//    "marks": [{"text", "kind", "method", "place", "reading", "picture"}],
//    "measurements": [{"part", "value", "unit"}],
//    "provenance": [{"source", "date", "kind", "house", "sale", "lot", "price", "currency", "document"}],
//    "valuations": [{"date", "valuer", "basis", "low", "high", "currency", "reference", "document"}],
//    "conditions": [{"date", "by", "grade", "state", "notes", "pictures": [ID]}],
//    "location": PATH-OF-PLACES, "moves": [{"date", "from", "to", "reason"}],
//    "documents": [{"id", "file", "type", "bytes"}]}
//
// The twelve fields are given as they are stored (numbers as numbers, NULL as null), the
// purchase date as "YYYY-MM-DD"; lists in the user's order, empty where nothing is recorded;
// amounts are numbers, null where none is given, as are dates and links. "location" is the path
// of the item's place from the top, its names joined by "/" (a "/" in a name written "\/"), ""
// for none.
class ItemJson {
public:
    // `name` and `categoryPath` (the path of the item's category, as the tool writes it) come from
    // the catalogue, which the database does not know. Throws Error when the item has no record.
    static QByteArray show(sqlite3* db, int itemId, const QString& name, const QString& categoryPath);
};

} // namespace koravel
