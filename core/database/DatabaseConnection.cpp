// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/DatabaseConnection.h"

#include "core/database/DatabaseQuery.h"
#include "core/database/SqliteCalls.h"

#include <sqlite3.h>

#include <algorithm>

namespace koravel {

// Owns one SQLite handle, opened on demand, and a list of the queries that use it. The queries
// enter and leave the list through attach() and detach(). The list lets close() drop their results
// while the handle still exists, and lets the destructor cut them off, so a query may outlive its
// connection.
DatabaseConnection::DatabaseConnection(QString path) : path_(std::move(path)) {}

DatabaseConnection::~DatabaseConnection() {
    for (DatabaseQuery* query : queries_)
        query->loseConnection();
}

void DatabaseConnection::open() {
    if (!db_)
        db_ = sqlite::openExisting(path_);
}

void DatabaseConnection::close() {
    for (DatabaseQuery* query : queries_)
        query->close();
    // SQLite's count goes with the handle, so it is saved first: 5 changes before a close and 2
    // after reopening give 7.
    rowsChangedBefore_ = rowsChanged();
    db_.reset();
}

qint64 DatabaseConnection::rowsChanged() const {
    return rowsChangedBefore_ + (db_ ? sqlite3_total_changes64(db_.get()) : 0);
}

bool DatabaseConnection::isReadOnly() {
    return sqlite3_db_readonly(handle(), "main") == 1;
}

sqlite3* DatabaseConnection::handle() {
    open();
    return db_.get();
}

void DatabaseConnection::attach(DatabaseQuery* query) {
    queries_.push_back(query);
}

void DatabaseConnection::detach(DatabaseQuery* query) {
    std::erase(queries_, query);
}

} // namespace koravel
