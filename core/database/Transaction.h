// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

struct sqlite3;

namespace koravel {

class DatabaseConnection;

// One SQLite transaction on a connection, for as long as the guard lives: everything run through
// the connection meanwhile takes effect together at commit(), or not at all when the guard ends
// without it (an exception on the way out). It begins with the write lock taken, so that a change
// started is never refused half-way for a lock another program took in between.
//
// A guard made while another is open on the same connection is a part of that one: its commit
// keeps its changes for the outer guard to commit, and its end without commit undoes only its
// own changes. So an operation that runs in a transaction of its own can be composed with others
// into a larger one by a caller that opens a guard around them.
//
// It serves the program's DatabaseConnection and the connections that the steps of backups,
// records, imports and the search index hold as bare handles alike.
class Transaction {
public:
    // Opens a closed connection first. Throws Error when the transaction cannot begin.
    explicit Transaction(DatabaseConnection& connection);
    // On an open connection held as a handle; `doing` opens the message of any Error thrown.
    Transaction(sqlite3* db, QString doing);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Throws Error when the changes cannot be kept; the guard then undoes them as it ends.
    void commit();

private:
    void run(const char* statement, const QString& fallback);

    sqlite3* db_;
    // Empty for the program's connection, whose messages say what failed by themselves.
    QString doing_;
    bool nested_;
    bool finished_ = false;
};

} // namespace koravel
