#pragma once

#include <QString>

struct sqlite3;

namespace koravel {

// A transaction on an open connection: begun when made, rolled back when it ends without
// commit(), so that a step that throws leaves the database as it was.
class SqliteTransaction {
public:
    // Begins at once and takes the write lock, waiting up to the busy timeout for another
    // writer. `doing` opens the message of any Error thrown.
    SqliteTransaction(sqlite3* db, QString doing);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    void commit();

private:
    sqlite3* db_;
    QString doing_;
    bool open_ = true;
};

} // namespace koravel
