// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/ItemRows.h"

#include "core/database/SqliteCalls.h"
#include "core/search/IdBatches.h"
#include "core/search/SqlRows.h"
#include "core/search/StopGuard.h"

#include <sqlite3.h>

#include <algorithm>

namespace koravel {

// 100 IDs lying between 1 and 800 weigh 100 * 8 = 800 against a span of 800 and are scanned;
// between 1 and 801 they are looked up.
bool ItemRows::scanned(const std::vector<int>& ids) {
    if (ids.empty())
        return false;
    // Taken in 64 bits, because the distance between two int IDs can exceed an int.
    const std::int64_t span = std::int64_t(ids.back()) - ids.front() + 1;
    return std::int64_t(ids.size()) * kRowsPerLookup >= span;
}

void ItemRows::forEach(const StopGuard& guard, const std::vector<int>& ids, const QString& column,
                       const QString& select, const QString& doing,
                       const std::function<void(sqlite3_stmt*)>& row) {
    if (ids.empty())
        return;
    if (!scanned(ids)) {
        // The inner arg() puts a literal "%1" in place of "%2", giving "collid IN (%1)" for
        // forEachRowOfIds to fill with its placeholders.
        forEachRowOfIds(guard, ids, kBatchSize,
                        select.arg(QStringLiteral("%1 IN (%2)").arg(column, QStringLiteral("%1"))), doing,
                        row);
        return;
    }
    const SqliteStatement statement =
        sqlite::prepare(guard.db(), select.arg(QStringLiteral("%1 BETWEEN ? AND ?").arg(column)), doing);
    sqlite3_bind_int64(statement.get(), 1, ids.front());
    sqlite3_bind_int64(statement.get(), 2, ids.back());
    // The range also covers IDs nobody asked for; they are dropped here, by a binary search that
    // relies on the ascending order.
    sqlrows::forEachRow(guard, statement.get(), doing, [&](sqlite3_stmt* found) {
        if (std::binary_search(ids.begin(), ids.end(), int(sqlite3_column_int64(found, 0))))
            row(found);
    });
}

} // namespace koravel
