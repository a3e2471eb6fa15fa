// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Error.h"
#include "core/database/SqliteHandles.h"

#include <QString>

namespace koravel::sqlite {

// How long a statement waits for a database that another program holds locked before it fails
// with a message, instead of hanging.
inline constexpr int kBusyTimeoutMs = 3000;

// Opens an existing database file for reading and writing. A file is never created: a missing
// file, a file that is not a database and a locked database each throw Error naming the file.
SqliteDatabase openExisting(const QString& path);

// Prepares the one statement of sql. Text after it other than blanks and comments is refused, so
// two statements never run as one text. `doing` opens the message of any Error thrown.
SqliteStatement prepare(sqlite3* db, const QString& sql, const QString& doing);

// Runs a prepared statement to its end, discarding any rows it returns.
void runToEnd(sqlite3* db, sqlite3_stmt* statement, const QString& doing);

// Runs one or more statements without parameters.
void runScript(sqlite3* db, const QString& script, const QString& doing);

// The Error for a failed SQLite call: `doing`, a plain explanation for the failures a user can
// act on (locked, not a database, damaged, read-only, disk full) and SQLite's own reason.
Error failure(sqlite3* db, int code, const QString& doing);

} // namespace koravel::sqlite
