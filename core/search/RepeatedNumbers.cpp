// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/RepeatedNumbers.h"

#include "core/database/SqliteCalls.h"
#include "core/search/CatalogueIndex.h"
#include "core/search/SqlRows.h"
#include "core/search/StopGuard.h"

#include <QHash>

#include <sqlite3.h>

#include <algorithm>

namespace koravel {

// Groups the IDs by trimmed number in one pass over collinfo, then joins the groups of two or
// more. Rows outside index.ids() never enter a group, so a number shared only with such a row is
// not repeated.
std::vector<int> RepeatedNumbers::ids(const StopGuard& guard, const CatalogueIndex& index) {
    const QString doing = QStringLiteral("无法在数据库中查找重复的藏品编号");
    const std::vector<int>& catalogued = index.ids();
    const SqliteStatement statement = sqlite::prepare(
        guard.db(), QStringLiteral("SELECT ID, CPBH FROM collinfo WHERE CPBH <> '' ORDER BY ID"), doing);
    QHash<QString, std::vector<int>> holders;
    sqlrows::forEachRow(guard, statement.get(), doing, [&](sqlite3_stmt* row) {
        const qint64 id = sqlite3_column_int64(row, 0);
        // The binary search needs index.ids() in ascending order.
        if (!std::binary_search(catalogued.begin(), catalogued.end(), id))
            return;
        const QString number = sqlrows::text(row, 1).trimmed();
        // A number of blanks only is empty once trimmed and would otherwise group unrelated items.
        if (!number.isEmpty())
            holders[number].push_back(int(id));
    });
    std::vector<int> repeated;
    for (const std::vector<int>& ids : std::as_const(holders)) {
        if (ids.size() > 1)
            repeated.insert(repeated.end(), ids.begin(), ids.end());
    }
    // QHash yields its groups in no fixed order, so the ascending order is made here.
    std::sort(repeated.begin(), repeated.end());
    return repeated;
}

} // namespace koravel
