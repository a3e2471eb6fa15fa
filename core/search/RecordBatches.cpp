// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/RecordBatches.h"

#include "core/search/ColumnValue.h"
#include "core/search/IdBatches.h"
#include "core/search/ReadConnection.h"
#include "core/search/SearchFields.h"
#include "core/search/StopGuard.h"

#include <QHash>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>

namespace koravel {
namespace {

const QString kDoing = QStringLiteral("无法读取藏品记录");

// recordOf() reads these columns by position, so their order here and the indexes there must
// change together. The "%1" passed as an argument stays in the text for forEachRowOfIds to replace
// with its placeholders.
QString selectRecords() {
    QStringList columns{QStringLiteral("ID")};
    for (const SearchField& field : searchFields())
        columns << field.column;
    return QStringLiteral("SELECT %1 FROM collinfo WHERE ID IN (%2)")
        .arg(columns.join(QStringLiteral(", ")), QStringLiteral("%1"));
}

// A row of selectRecords(): the ID, then the twelve fields in tab order.
ItemRecord recordOf(sqlite3_stmt* row) {
    // Column 0 is the ID, so field 0 is read from column 1 and field 11 from column 12.
    const auto value = [row](int field) { return columnValue(row, field + 1); };
    ItemRecord record;
    record.CPBH = valueAsText(value(0));
    record.CPSL = valueAsInt(value(1));
    record.CPND = valueAsText(value(2));
    record.CPCZ = valueAsText(value(3));
    record.CPCC = valueAsText(value(4));
    record.CPZL = valueAsDouble(value(5));
    record.GMSJ = valueAsDateTime(value(6)).date();
    record.GMJG = valueAsDouble(value(7));
    record.CPPX = valueAsText(value(8));
    record.SZJG = valueAsDouble(value(9));
    record.GMDD = valueAsText(value(10));
    record.BZ = valueAsText(value(11));
    return record;
}

} // namespace

std::optional<std::vector<std::optional<ItemRecord>>>
RecordBatches::read(ReadConnection& connection, const std::vector<int>& ids, std::stop_token stop) {
    // An ID that comes more than once is looked up only once; the loop over `ids` below restores
    // the repeats and the order.
    std::vector<int> distinct = ids;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    // `distinct` is empty only when `ids` is, so this gives an empty list without opening the
    // database.
    if (distinct.empty())
        return std::vector<std::optional<ItemRecord>>(ids.size());

    const StopGuard guard(connection.handle(), std::move(stop));
    try {
        QHash<int, ItemRecord> found;
        // The statement sets no order for its rows, so they are kept by ID until all batches are
        // read.
        forEachRowOfIds(guard, distinct, kBatchSize, selectRecords(), kDoing, [&](sqlite3_stmt* row) {
            found.insert(static_cast<int>(sqlite3_column_int64(row, 0)), recordOf(row));
        });
        std::vector<std::optional<ItemRecord>> records;
        records.reserve(ids.size());
        // With `ids` 7, 3, 7 and no record for 3, the result is the record of 7, nullopt, and the
        // record of 7 again.
        for (const int id : ids) {
            const auto record = found.constFind(id);
            records.push_back(record == found.constEnd() ? std::nullopt : std::optional<ItemRecord>(*record));
        }
        return records;
    } catch (const Stopped&) {
        // A stop discards what was read so far, so a caller never takes a partial list for a
        // complete one. An Error is not caught here and reaches the caller.
        return std::nullopt;
    }
}

} // namespace koravel
