// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/SqliteHandles.h"

#include <sqlite3.h>

namespace koravel {

// Releases SQLite handles for their owning pointers; a connection closed before its statements are
// finalised lingers until the last one.
void SqliteDatabaseCloser::operator()(sqlite3* db) const noexcept {
    sqlite3_close_v2(db);
}

void SqliteStatementFinalizer::operator()(sqlite3_stmt* statement) const noexcept {
    sqlite3_finalize(statement);
}

} // namespace koravel
