// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/Transaction.h"

#include "core/database/DatabaseConnection.h"
#include "core/database/SqliteCalls.h"

#include <sqlite3.h>

namespace koravel {

// Runs as a transaction or, inside an open one, as a savepoint; the choice made at construction
// decides how commit and destructor end it.
Transaction::Transaction(DatabaseConnection& connection) : Transaction(connection.handle(), QString()) {}

Transaction::Transaction(sqlite3* db, QString doing)
    : db_(db), doing_(std::move(doing)), nested_(sqlite3_get_autocommit(db_) == 0) {
    run(nested_ ? "SAVEPOINT koravel_part" : "BEGIN IMMEDIATE", QStringLiteral("无法开始写入数据库"));
}

Transaction::~Transaction() {
    // Nothing to undo once SQLite has ended the transaction itself (it does after some errors).
    if (finished_ || sqlite3_get_autocommit(db_) != 0)
        return;
    // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE has to follow.
    const char* undo = nested_ ? "ROLLBACK TO koravel_part; RELEASE koravel_part" : "ROLLBACK";
    sqlite3_exec(db_, undo, nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    run(nested_ ? "RELEASE koravel_part" : "COMMIT", QStringLiteral("无法保存对数据库的修改"));
    // Reached only if run() did not throw; otherwise the destructor still undoes the changes.
    finished_ = true;
}

void Transaction::run(const char* statement, const QString& fallback) {
    sqlite::runScript(db_, QString::fromLatin1(statement), doing_.isEmpty() ? fallback : doing_);
}

} // namespace koravel
