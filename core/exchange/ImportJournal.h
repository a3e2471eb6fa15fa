// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace koravel {

// The records of imports whose tree was not yet saved. An import commits its records before it
// saves tree.xml, the one place that names them; a kill in between would leave nameless records
// that no item refers to, and importing the file again would double them. So each record goes
// into the table pendingimport (id INTEGER PRIMARY KEY) in the transaction that adds it, and out
// of it once the tree that refers to it is saved. The table is made by the first import.
//
// At the next opening, settle() takes every record still noted: one that tree.xml refers to
// belongs to an import that was whole and only missed its last step, and is kept; one that the
// tree does not refer to and that no deletion noted (DeletedItemNames) is of an import cut short,
// and is removed. So a cut import is either whole or absent.
class ImportJournal {
public:
    // The table's definition after "CREATE TABLE".
    static QString table() { return QStringLiteral("pendingimport (id INTEGER PRIMARY KEY)"); }
    // The statements that note and forget a record, its ID their one parameter.
    static QString noteStatement() { return QStringLiteral("INSERT INTO pendingimport (id) VALUES (?)"); }
    static QString forgetStatement() { return QStringLiteral("DELETE FROM pendingimport WHERE id=?"); }

    struct Settled {
        // Records kept: the tree refers to them, or they were deleted since.
        int kept = 0;
        // Records of an import cut short, removed.
        int removed = 0;
    };

    // Settles what imports cut short left in the collection in `folder`, with the collection
    // lock held, before the collection is read. Leaves everything as it is, for a later opening,
    // when nothing is noted, when tree.xml does not load (which decides nothing then) and when
    // the database cannot be changed now (read-only, locked, a full disk).
    static Settled settle(const QString& folder);
};

} // namespace koravel
