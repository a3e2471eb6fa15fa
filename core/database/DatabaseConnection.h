// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/SqliteHandles.h"

#include <QString>

#include <vector>

namespace koravel {

class DatabaseQuery;

// A connection to one SQLite database file, shared by the queries attached to it. It is closed
// when made and opens at the first statement run through it. Opening never creates the file:
// a missing file, a file that is not a database and a database that another program keeps
// locked longer than the busy timeout each throw Error naming the file, and the connection stays
// closed, so the next statement tries again.
class DatabaseConnection {
public:
    // `path` is the file's absolute path, fixed for the connection's life: reopening after
    // close() reaches the same file whatever the current directory is by then.
    explicit DatabaseConnection(QString path);
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    const QString& path() const { return path_; }
    bool isOpen() const { return db_ != nullptr; }

    // Opens the connection unless it is open.
    void open();

    // Whether the file could only be opened for reading (its permissions, a read-only medium):
    // every change through the connection would fail. Opens the connection first.
    bool isReadOnly();

    // Closes the connection. The open results of its queries are closed with it (an unposted
    // row is discarded); every later statement through it opens it again.
    void close();

    // The rows inserted, updated or deleted through this connection since it was made, across
    // closes and reopens; what other connections to the file write is not counted.
    qint64 rowsChanged() const;
    // The open connection's handle, opening it first when it is closed: for the modules that
    // work on a bare handle inside a transaction of this connection (core/records).
    sqlite3* handle();

private:
    friend class DatabaseQuery;
    friend class Transaction;
    void attach(DatabaseQuery* query);
    void detach(DatabaseQuery* query);

    QString path_;
    SqliteDatabase db_;
    std::vector<DatabaseQuery*> queries_;
    // Those of the connections closed before the present one.
    qint64 rowsChangedBefore_ = 0;
};

} // namespace koravel
