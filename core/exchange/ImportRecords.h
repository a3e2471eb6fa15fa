// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/SqliteHandles.h"
#include "core/database/Transaction.h"
#include "core/exchange/ExportModel.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace koravel {

// The database side of an import: new collinfo records, all in one transaction, on a
// connection of its own to Database.dat. Meant to be pointed at the collection store.
//
// Each record is noted in the import journal (ImportJournal) in the same transaction, and stays
// noted until settled() says the tree that refers to it is saved: a record still noted at the
// next opening belongs to an import cut short.
class ImportRecords {
public:
    // Opens the database and begins the transaction. Throws Error.
    explicit ImportRecords(const QString& databasePath);
    // Rolls back what was not committed.
    ~ImportRecords();
    ImportRecords(const ImportRecords&) = delete;
    ImportRecords& operator=(const ImportRecords&) = delete;

    // A new record with the twelve fields; returns its ID. Throws Error.
    int add(const QList<FieldValue>& fields);
    // Throws Error; nothing is stored then.
    void commit();
    // Takes the committed records out of the journal once the tree holds them. Throws Error.
    void settled(const std::vector<int>& ids);
    // Removes committed records again, in a transaction of its own. Throws Error.
    void removeCommitted(const std::vector<int>& ids);

private:
    SqliteDatabase db_;
    SqliteStatement insert_;
    SqliteStatement note_;
    // After the handle, so that it ends first.
    std::optional<Transaction> transaction_;
};

} // namespace koravel
