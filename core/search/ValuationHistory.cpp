// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/ValuationHistory.h"

#include "core/search/ItemRows.h"
#include "core/search/SqlRows.h"
#include "core/search/StopGuard.h"

#include <sqlite3.h>

#include <algorithm>
#include <tuple>
#include <unordered_map>

namespace koravel {

// Builds the value of a set of items over time from their dated valuations. read() collects the
// rows that have an amount and hands them to of(), which drops invalid dates, sorts by date, item
// and list position, and walks the result once with each item's current value and a running total.
// The sort is what makes a single walk enough: within a day, an item's later list position
// overwrites the earlier one.
std::vector<ValuationPoint> ValuationHistory::of(std::vector<DatedValuation> valuations) {
    std::erase_if(valuations, [](const DatedValuation& valuation) { return !valuation.date.isValid(); });
    std::sort(
        valuations.begin(), valuations.end(), [](const DatedValuation& left, const DatedValuation& right) {
            return std::tie(left.date, left.itemId, left.seq) < std::tie(right.date, right.itemId, right.seq);
        });
    std::vector<ValuationPoint> points;
    std::unordered_map<int, double> valueOf;
    long double total = 0;
    for (std::size_t at = 0; at < valuations.size();) {
        const QDate date = valuations[at].date;
        for (; at < valuations.size() && valuations[at].date == date; ++at) {
            double& value = valueOf[valuations[at].itemId];
            // Replaces the item's old value in the total; a new item starts at 0. Item 1 at 100,
            // item 2 at 50, then item 1 at 130 give totals of 100, 150 and 180.
            total += static_cast<long double>(valuations[at].amount) - value;
            value = valuations[at].amount;
        }
        // One point a day, after its last valuation, with the number of items valued so far.
        points.push_back({date, double(total), qint64(valueOf.size())});
    }
    return points;
}

std::vector<ValuationPoint> ValuationHistory::read(const StopGuard& guard, const std::vector<int>& ids) {
    std::vector<DatedValuation> valuations;
    ItemRows::forEach(guard, ids, QStringLiteral("collid"),
                      QStringLiteral("SELECT collid, date, seq, coalesce(high, low) FROM valuation "
                                     "WHERE %1 AND coalesce(high, low) IS NOT NULL"),
                      QStringLiteral("无法读取估价记录"), [&](sqlite3_stmt* row) {
                          // NULL or text that is not a yyyy-MM-dd date gives an invalid date,
                          // which of() leaves out.
                          valuations.push_back(
                              {int(sqlite3_column_int64(row, 0)),
                               QDate::fromString(sqlrows::text(row, 1), QStringLiteral("yyyy-MM-dd")),
                               sqlite3_column_int(row, 2), sqlite3_column_double(row, 3)});
                      });
    return of(std::move(valuations));
}

} // namespace koravel
