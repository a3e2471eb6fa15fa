// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/SqlRows.h"

#include "core/database/SqliteCalls.h"
#include "core/search/StopGuard.h"

#include <sqlite3.h>

namespace koravel::sqlrows {

// Binds values to prepared SQLite statements, steps them to the end and reads their text columns.
// A statement is bound first and then handed to forEachRow, whose callback reads the current row.
// A step that ends in anything but SQLITE_DONE goes to the StopGuard, which throws.
void bindText(sqlite3_stmt* statement, int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as utf8 is gone when this function returns.
    sqlite3_bind_text(statement, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void bindIds(sqlite3_stmt* statement, int first, std::span<const int> ids) {
    for (std::size_t at = 0; at < ids.size(); ++at)
        sqlite3_bind_int64(statement, first + static_cast<int>(at), ids[at]);
}

void forEachRow(const StopGuard& guard, sqlite3_stmt* statement, const QString& doing,
                const std::function<void(sqlite3_stmt*)>& row) {
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW)
        row(statement);
    if (code != SQLITE_DONE)
        guard.fail(code, doing);
}

void run(const StopGuard& guard, const QString& sql, const QString& doing) {
    const SqliteStatement statement = sqlite::prepare(guard.db(), sql, doing);
    forEachRow(guard, statement.get(), doing, [](sqlite3_stmt*) {});
}

QString text(sqlite3_stmt* row, int column) {
    // Fetched before the byte count: this call may convert the value to UTF-8, and the count must
    // be that of the converted form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text != nullptr ? QString::fromUtf8(text, sqlite3_column_bytes(row, column)) : QString();
}

} // namespace koravel::sqlrows
