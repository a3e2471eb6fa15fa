// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/SqliteHandles.h"

#include <QString>

namespace koravel {

// A read-only connection of its own to a collection's Database.dat, for the searches, totals and
// record batches that a worker thread runs beside the program's own connection. A connection
// belongs to one thread at a time; each worker makes its own. It opens at first use and never
// creates the file.
class ReadConnection {
public:
    explicit ReadConnection(QString databasePath);

    const QString& path() const { return path_; }

    // The open handle; throws Error naming the file when it cannot be opened.
    sqlite3* handle();
    // Lets go of the file; the next handle() opens it again, so that a file replaced meanwhile
    // (a restore) is read as it is now rather than as it was.
    void close() { db_.reset(); }

private:
    QString path_;
    SqliteDatabase db_;
};

} // namespace koravel
