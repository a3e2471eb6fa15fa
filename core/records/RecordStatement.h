// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/database/DatabaseValue.h"
#include "core/database/SqliteHandles.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace koravel {

// One prepared statement on a connection the caller holds open, with its parameters bound from
// DatabaseValues in order. Reading a column gives the value as the records hold it: NULL as an
// empty text, no number, no date or ID 0.
class RecordStatement {
public:
    // `doing` opens the message of any Error thrown.
    RecordStatement(sqlite3* db, const QString& sql, QString doing);

    // Binds the parameters, the first "?" to the first value, after a reset; the statement can
    // then run again. The values are kept until the next bind, so a blob is never copied.
    void bind(std::vector<DatabaseValue> values);
    // Moves to the next row of the result; false at its end.
    bool next();
    // Runs the statement to its end, discarding any rows.
    void run();

    QString text(int column) const;
    qint64 integer(int column) const;
    std::optional<double> number(int column) const;
    // A date stored as "YYYY-MM-DD"; an invalid date for NULL or any other text.
    QDate date(int column) const;
    QByteArray bytes(int column) const;
    // The column as it is stored: NULL, integer, real, text or blob.
    DatabaseValue value(int column) const;

private:
    sqlite3* db_;
    SqliteStatement statement_;
    QString doing_;
    std::vector<DatabaseValue> bound_;
};

// The stored forms of the records' values: NULL where nothing is given.
DatabaseValue idValue(qint64 id);
DatabaseValue numberValue(std::optional<double> number);
DatabaseValue dateValue(const QDate& date);

} // namespace koravel
