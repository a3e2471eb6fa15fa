// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/RecordStatement.h"

#include "core/database/SqliteCalls.h"

#include <sqlite3.h>

namespace koravel {
namespace {

// One format serves both reading and writing of dates, so what dateValue() stores, date() can
// parse again.
const QString& dateFormat() {
    static const QString format = QStringLiteral("yyyy-MM-dd");
    return format;
}

int bindValue(sqlite3_stmt* statement, int index, const DatabaseValue& value) {
    if (const auto* integer = std::get_if<qint64>(&value))
        return sqlite3_bind_int64(statement, index, *integer);
    if (const auto* real = std::get_if<double>(&value))
        return sqlite3_bind_double(statement, index, *real);
    if (const auto* text = std::get_if<QString>(&value)) {
        const QByteArray utf8 = text->toUtf8();
        // The UTF-8 copy dies when this function returns, so SQLite has to take its own copy of
        // it. An empty QString is bound as an empty text, not as NULL.
        return sqlite3_bind_text64(statement, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (const auto* bytes = std::get_if<QByteArray>(&value)) {
        // The statement keeps its bound values, so SQLite reads the bytes in place.
        return sqlite3_bind_blob64(statement, index, bytes->constData(), sqlite3_uint64(bytes->size()),
                                   SQLITE_STATIC);
    }
    return sqlite3_bind_null(statement, index);
}

} // namespace

// Members are initialised in the order they are declared, statement_ before doing_, so prepare()
// still sees the text before it is moved away.
RecordStatement::RecordStatement(sqlite3* db, const QString& sql, QString doing)
    : db_(db), statement_(sqlite::prepare(db, sql, doing)), doing_(std::move(doing)) {}

void RecordStatement::bind(std::vector<DatabaseValue> values) {
    // SQLite refuses to bind to a statement that is partway through its rows, hence the reset. The
    // old bindings are cleared before bound_ is replaced, because blobs are bound by pointer into
    // it.
    sqlite3_reset(statement_.get());
    sqlite3_clear_bindings(statement_.get());
    bound_ = std::move(values);
    for (std::size_t index = 0; index < bound_.size(); ++index) {
        // Parameters count from 1, the vector from 0. Values are bound from bound_, not from the
        // argument, since the blob pointers must outlive this call. A value too many makes SQLite
        // report an error, which throws; parameters left over stay NULL.
        const int code = bindValue(statement_.get(), int(index) + 1, bound_[index]);
        if (code != SQLITE_OK)
            throw sqlite::failure(db_, code, doing_);
    }
}

bool RecordStatement::next() {
    const int code = sqlite3_step(statement_.get());
    if (code == SQLITE_ROW)
        return true;
    if (code != SQLITE_DONE)
        throw sqlite::failure(db_, code, doing_);
    return false;
}

void RecordStatement::run() {
    while (next()) {
    }
}

QString RecordStatement::text(int column) const {
    // The text is fetched before its length: the fetch may convert the column, and the length then
    // counts the UTF-8 bytes.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), column));
    return text != nullptr ? QString::fromUtf8(text, sqlite3_column_bytes(statement_.get(), column))
                           : QString();
}

qint64 RecordStatement::integer(int column) const {
    return sqlite3_column_int64(statement_.get(), column);
}

std::optional<double> RecordStatement::number(int column) const {
    // Without this test a NULL would read as 0.0, the same as a stored zero.
    if (sqlite3_column_type(statement_.get(), column) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_double(statement_.get(), column);
}

QDate RecordStatement::date(int column) const {
    return QDate::fromString(text(column), dateFormat());
}

QByteArray RecordStatement::bytes(int column) const {
    // SQLite gives a null pointer for NULL and for a blob of no bytes alike; the length is then 0
    // and the result an empty array.
    const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_.get(), column));
    return QByteArray(data, sqlite3_column_bytes(statement_.get(), column));
}

DatabaseValue RecordStatement::value(int column) const {
    switch (sqlite3_column_type(statement_.get(), column)) {
    case SQLITE_INTEGER:
        return integer(column);
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement_.get(), column);
    case SQLITE_TEXT:
        return text(column);
    case SQLITE_BLOB:
        return bytes(column);
    default:
        return {};
    }
}

DatabaseValue idValue(qint64 id) {
    // Negative IDs become NULL as well as 0: 7 is stored as 7, while 0 and -3 are stored as NULL.
    return id > 0 ? DatabaseValue(id) : DatabaseValue();
}

DatabaseValue numberValue(std::optional<double> number) {
    return number ? DatabaseValue(*number) : DatabaseValue();
}

DatabaseValue dateValue(const QDate& date) {
    return date.isValid() ? DatabaseValue(date.toString(dateFormat())) : DatabaseValue();
}

} // namespace koravel
