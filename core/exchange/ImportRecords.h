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
    // Removes committed records again, in a transaction of its own. Throws Error.
    void removeCommitted(const std::vector<int>& ids);

private:
    SqliteDatabase db_;
    SqliteStatement insert_;
    // After the handle, so that it ends first.
    std::optional<Transaction> transaction_;
};

} // namespace koravel
