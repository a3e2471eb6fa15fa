/*
 * Ties an SQLite write transaction to the lifetime of an object.
 */
#include "core/records/SqliteTransaction.h"

#include "platform/SqliteCalls.h"

#include <sqlite3.h>

namespace koravel {

SqliteTransaction::SqliteTransaction(sqlite3* db, QString doing) : db_(db), doing_(std::move(doing)) {
    sqlite::runScript(db_, QStringLiteral("BEGIN IMMEDIATE"), doing_);
}

SqliteTransaction::~SqliteTransaction() {
    // A destructor must not throw, so the result is ignored.
    if (open_)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteTransaction::commit() {
    sqlite::runScript(db_, QStringLiteral("COMMIT"), doing_);
    // Reached only when COMMIT succeeded; otherwise the destructor still rolls back.
    open_ = false;
}

} // namespace koravel
