// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/DatabaseValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

namespace koravel {

class DatabaseConnection;

// A statement run through a DatabaseConnection, and the result it keeps open.
//
// The statement text is a list of lines; numbers and blobs go in as parameters ("... where id=?"), bound
// after the text is set. Changing the text closes the open result and forgets the bindings, so
// one query can run several statements in turn. Running a statement opens a closed connection.
//
// open() reads the whole result of a select into memory and keeps it open, positioned on the
// first row; the database holds no lock for it afterwards. Blobs are read once and handed out
// shared, never copied again.
//
// Columns are named without regard to case. A name the result does not have is an error; NULL,
// an empty result and a position past the last row read as the empty value of the asked kind
// (see DatabaseValue.h for the conversions).
//
// Rows are changed like a data set: append() or edit(), write columns, post(). The result's rows
// must come from one table; an edited row is stored by its row ID, so the statement need not
// select the key. Only posting stores anything, and there is no transaction: each post and each
// executed statement takes effect at once.
class DatabaseQuery {
public:
    explicit DatabaseQuery(DatabaseConnection& connection);
    // Discards an unposted row.
    ~DatabaseQuery();
    DatabaseQuery(const DatabaseQuery&) = delete;
    DatabaseQuery& operator=(const DatabaseQuery&) = delete;

    void addLine(const QString& line);
    void clear();
    // The lines joined by line feeds.
    QString text() const;

    // Binds the value of the parameter at `index` (1 for the first "?") for the next open or
    // execute. Every parameter of the statement must be bound.
    void bindInt(int index, qint64 value);
    // Binds a blob, shared with the caller's array rather than copied.
    void bindBytes(int index, const QByteArray& value);

    // Runs the select and keeps its result; does nothing when a result is open already.
    void open();
    // Runs a statement that has no result (a delete) at once, closing any open result first.
    void execute();
    // Discards the open result, and with it an unposted row.
    void close();
    bool isOpen() const;

    // The exact number of rows in the open result (0 when none is open). A row being appended
    // counts once it is posted.
    int recordCount() const;
    // True when the position is past the last row: at once for an empty result.
    bool isEndOfResult() const;
    // Moving stores a changed row first, like post(), and drops an untouched appended one.
    void next();
    void last();

    QString readText(const QString& column) const;
    int readInt(const QString& column) const;
    double readDouble(const QString& column) const;
    QDateTime readDateTime(const QString& column) const;
    QByteArray readBytes(const QString& column) const;

    // Starts a new, empty row after the last one and moves to it; nothing is stored yet.
    void append();
    // Starts changing the current row. While a row is being appended or edited it does nothing
    // more; with no current row (an empty result) it starts a new row as append() does.
    void edit();
    // Stores the appended or edited row at once. An appended row gets its autonumber, readable
    // right after the post; columns not written stay NULL in a new row and keep their values in
    // an edited one. An edited row that is no longer in the table is an error. Does nothing when
    // no row is being changed.
    void post();

    // Set a column of the row being appended or edited. The key column, which the database
    // numbers, and columns that are not plain columns of the result's table cannot be written.
    void writeText(const QString& column, const QString& value);
    void writeInt(const QString& column, int value);
    void writeDouble(const QString& column, double value);
    // Stored as text "YYYY-MM-DD HH:MM:SS".
    void writeDateTime(const QString& column, const QDateTime& value);
    // Stored as a blob.
    void writeBytes(const QString& column, const QByteArray& value);

private:
    friend class DatabaseConnection;
    struct Result;

    void changeText();
    void loseConnection();
    // Before moving: stores a changed row, drops an untouched one.
    void settle();
    const DatabaseValue& valueOf(const QString& column) const;
    void write(const QString& column, DatabaseValue value);
    DatabaseConnection& connection() const;
    Result& openResult(const QString& doing) const;
    Result& changeableResult(const QString& doing) const;

    DatabaseConnection* connection_;
    QStringList lines_;
    std::map<int, DatabaseValue> bindings_;
    std::unique_ptr<Result> result_;
};

} // namespace koravel
