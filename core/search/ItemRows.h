// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

struct sqlite3_stmt;

namespace koravel {

class StopGuard;

// Reads the rows that a table keyed by the item's ID holds for a set of items, never a statement
// per item: IDs close together (a large subtree) in one scan of their ID range, IDs far apart in
// batches of one statement each.
class ItemRows {
public:
    // Looking a row up by its ID costs about as much as reading this many rows in a scan: below
    // that share of the ID range the rows are looked up, above it the range is scanned.
    static constexpr std::int64_t kRowsPerLookup = 8;
    // IDs a statement looks up at a time when they are far apart.
    static constexpr int kBatchSize = 500;

    // Whether the IDs (ascending, each once) are read best by a scan of their range.
    static bool scanned(const std::vector<int>& ids);

    // Runs `select`, whose "%1" stands for the condition on the item's ID and whose first column
    // is that ID (SELECT collid, … FROM … WHERE %1), and hands `row` the rows of `ids` (ascending,
    // each once) alone. `column` names the ID's column. Fails through the guard, as
    // forEachRowOfIds does.
    static void forEach(const StopGuard& guard, const std::vector<int>& ids, const QString& column,
                        const QString& select, const QString& doing,
                        const std::function<void(sqlite3_stmt*)>& row);
};

} // namespace koravel
