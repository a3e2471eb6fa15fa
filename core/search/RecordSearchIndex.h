// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace koravel {

// The part of the search index that holds the text of the records beyond the twelve fields: an
// FTS5 table with the trigram tokenizer, one row an item (its rowid the item's ID) with the
// columns marks (the marks' text as written, reading and place on the object) and provenance
// (source, auction house, sale), the entries' texts a line each. Triggers on mark and
// provenance write an item's row anew whenever one of its entries changes, in the statement
// that changes it. SearchIndex makes, fills and checks it with the rest of the index, in a
// database that has the record tables.
//
// Where an item is kept is not in it: the places are few, and a search reads their names as
// they are (RecordMatches), so that renaming a place needs no item written anew.
class RecordSearchIndex {
public:
    static QString table();

    // A table of entries whose texts the index holds, and its column in the index.
    struct IndexedEntries {
        QString table;
        QString column;
        QStringList texts;
    };
    static const std::vector<IndexedEntries>& entries();

    struct Trigger {
        QString name;
        QString sql;
    };

    static QString createTable();
    // The triggers of the finished index, which write every change; while it is being filled
    // (`filledUpTo` an SQL expression of the highest ID filled), only the changes of the items
    // filled so far.
    static std::vector<Trigger> triggers(const QString& filledUpTo = {});
    // Fills the rows of the items whose ID is above `after` and, when `upTo` is not empty, at
    // most `upTo` (SQL expressions).
    static QString fill(const QString& after, const QString& upTo);
};

} // namespace koravel
