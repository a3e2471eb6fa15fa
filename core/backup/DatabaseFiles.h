// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Progress.h"
#include "core/database/SqliteHandles.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace koravel {

// The database steps of backups, checks and compacting, on connections of their own to a
// database file (never through the program's DatabaseConnection, whose statements must not run
// inside these steps). Each throws Error naming the file.
class DatabaseFiles {
public:
    // Opens an existing database file read-only, never creating it.
    static SqliteDatabase openForReading(const QString& path);

    // Copies the database at `source` into the new, empty file `target` with SQLite's online
    // backup API, page by page, so that the copy is one consistent state of the database even
    // while it is written. Throws ProgressCancelled when the progress answers false.
    static void copy(const QString& source, const QString& target, const Progress& progress);

    // What PRAGMA integrity_check reports; empty for a sound database.
    static QStringList integrityProblems(sqlite3* db);

    // Whether the database has a table of that name.
    static bool hasTable(sqlite3* db, const QString& table);

    // Runs a statement, its parameters bound to `numbers` in order, and hands each row to `row`.
    static void forEachRow(sqlite3* db, const QString& sql, const std::function<void(sqlite3_stmt*)>& row,
                           const std::vector<qint64>& numbers = {});

    // A text column of a row; NULL reads as empty text.
    static QString text(sqlite3_stmt* row, int column);

    // The first column of the first row of a statement as a number.
    static qint64 number(sqlite3* db, const QString& sql);
};

} // namespace koravel
