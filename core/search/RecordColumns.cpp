// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/RecordColumns.h"

#include "core/records/RecordTables.h"
#include "core/search/ItemRows.h"
#include "core/search/PlacePaths.h"
#include "core/search/ReadConnection.h"
#include "core/search/SqlRows.h"
#include "core/search/StopGuard.h"

#include <sqlite3.h>

#include <algorithm>
#include <unordered_map>

namespace koravel {
namespace {

const QString kDoing = QStringLiteral("无法读取藏品的详细记录");

} // namespace

std::optional<std::vector<std::optional<RecordColumnValues>>>
RecordColumns::read(ReadConnection& connection, const std::vector<int>& ids, std::stop_token stop) {
    sqlite3* db = connection.handle();
    // Without the tables every entry is nullopt, which a caller can tell from the empty values of
    // an item that merely has nothing recorded.
    if (!RecordTables::present(db))
        return std::vector<std::optional<RecordColumnValues>>(ids.size());
    // ItemRows::forEach needs ascending IDs, each once: it takes its range from the first and last
    // and searches the list by halves.
    std::vector<int> distinct = ids;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());

    const StopGuard guard(db, std::move(stop));
    try {
        const std::unordered_map<qint64, QString> places = PlacePaths::read(db);
        // Each of the three reads below fills one member and creates the entry if it is the first
        // to meet the item, so none depends on another having found a row.
        std::unordered_map<int, RecordColumnValues> found;
        const auto idOf = [](sqlite3_stmt* row) { return int(sqlite3_column_int64(row, 0)); };
        ItemRows::forEach(guard, distinct, QStringLiteral("collid"),
                          QStringLiteral("SELECT collid, placeid FROM itemplace WHERE %1"), kDoing,
                          [&](sqlite3_stmt* row) {
                              const auto place = places.find(sqlite3_column_int64(row, 1));
                              // A place ID without a known path leaves the location empty, as if
                              // no place were recorded.
                              if (place != places.end())
                                  found[idOf(row)].location = place->second;
                          });
        // Grouping gives one row per item with marks; an item without any gives no row and keeps
        // the default of 0.
        ItemRows::forEach(guard, distinct, QStringLiteral("collid"),
                          QStringLiteral("SELECT collid, count(*) FROM mark WHERE %1 GROUP BY collid"),
                          kDoing,
                          [&](sqlite3_stmt* row) { found[idOf(row)].marks = sqlite3_column_int(row, 1); });
        // Dates are stored as yyyy-MM-dd, so the latest text is the latest date.
        ItemRows::forEach(
            guard, distinct, QStringLiteral("collid"),
            QStringLiteral("SELECT collid, max(date) FROM valuation WHERE %1 AND date <> '' GROUP BY collid"),
            kDoing, [&](sqlite3_stmt* row) {
                // An item whose valuations are all undated gives no row and keeps an invalid date;
                // text that does not fit the format gives an invalid date too.
                found[idOf(row)].newestValuation =
                    QDate::fromString(sqlrows::text(row, 1), QStringLiteral("yyyy-MM-dd"));
            });
        // For an empty list ItemRows::forEach returns without looking at the guard; this check
        // still lets a stop give nullopt then.
        guard.check();
        std::vector<std::optional<RecordColumnValues>> values;
        values.reserve(ids.size());
        for (const int id : ids) {
            const auto entry = found.find(id);
            // Items that no statement returned get default values, not nullopt, because the tables
            // are there.
            values.push_back(entry == found.end() ? RecordColumnValues() : entry->second);
        }
        return values;
    } catch (const Stopped&) {
        return std::nullopt;
    }
}

} // namespace koravel
