// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/IdBatches.h"

#include "core/database/SqliteCalls.h"
#include "core/search/SqlRows.h"
#include "core/search/StopGuard.h"

#include <QStringList>

#include <sqlite3.h>

#include <algorithm>

namespace koravel {
namespace {

// Writes one "?" per ID into the "%1" of `select`: a count of 3 turns "IN (%1)" into "IN (?,?,?)".
// The statement therefore fits batches of exactly that size.
SqliteStatement prepared(const StopGuard& guard, const QString& select, std::size_t count,
                         const QString& doing) {
    QStringList marks;
    for (std::size_t at = 0; at < count; ++at)
        marks << QStringLiteral("?");
    return sqlite::prepare(guard.db(), select.arg(marks.join(u',')), doing);
}

} // namespace

void forEachRowOfIds(const StopGuard& guard, std::span<const int> ids, int batchSize, const QString& select,
                     const QString& doing, const std::function<void(sqlite3_stmt*)>& row) {
    const auto full = std::size_t(batchSize);
    SqliteStatement forFull;
    // `batchSize` must be above zero, since the loop advances by it.
    for (std::size_t first = 0; first < ids.size(); first += full) {
        guard.check();
        const std::span<const int> batch = ids.subspan(first, std::min(full, ids.size() - first));
        SqliteStatement forLast;
        // Only the last batch can be short: 1200 IDs at 500 a batch give 500, 500 and 200, and the
        // 200 get a statement of their own.
        if (batch.size() < full)
            forLast = prepared(guard, select, batch.size(), doing);
        else if (!forFull)
            forFull = prepared(guard, select, full, doing);
        sqlite3_stmt* statement = forLast ? forLast.get() : forFull.get();
        // The full-batch statement has already been stepped for the batch before, and SQLite
        // refuses new bindings until it is reset.
        sqlite3_reset(statement);
        sqlrows::bindIds(statement, 1, batch);
        sqlrows::forEachRow(guard, statement, doing, row);
    }
}

} // namespace koravel
