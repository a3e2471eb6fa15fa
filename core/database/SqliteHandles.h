// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace koravel {

// Owners of SQLite's C handles: a database connection is closed and a prepared statement
// finalised with its owner.
struct SqliteDatabaseCloser {
    void operator()(sqlite3* db) const noexcept;
};
struct SqliteStatementFinalizer {
    void operator()(sqlite3_stmt* statement) const noexcept;
};

using SqliteDatabase = std::unique_ptr<sqlite3, SqliteDatabaseCloser>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>;

} // namespace koravel
