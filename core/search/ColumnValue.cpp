// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/ColumnValue.h"

#include <sqlite3.h>

namespace koravel {

// The type is asked before any value is read, because SQLite may convert a value while reading it.
DatabaseValue columnValue(sqlite3_stmt* row, int column) {
    switch (sqlite3_column_type(row, column)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(row, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(row, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, column)),
                                 sqlite3_column_bytes(row, column));
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, column));
        // The bytes are copied, as SQLite's pointer does not outlast the row.
        return QByteArray(bytes, sqlite3_column_bytes(row, column));
    }
    // NULL ends here and gives a default-constructed value.
    default:
        return {};
    }
}

} // namespace koravel
