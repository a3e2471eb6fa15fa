// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace koravel {

// Makes new SQLite database files.
class DatabaseFileCreator {
public:
    // Makes the database file at `path` from an SQL script, unless something is there already:
    // then it returns false and changes nothing. The script runs in one transaction on a new file
    // beside `path`, which takes its place only when complete, so `path` never holds a half-made
    // database, and a file that appears there meanwhile is never replaced. The folder is synced
    // after the new file took its place. Throws Error.
    static bool createIfMissing(const QString& path, const QString& script);
};

} // namespace koravel
