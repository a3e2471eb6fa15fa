// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/TotalsQuery.h"

#include "core/database/SqliteCalls.h"
#include "core/search/ColumnValue.h"
#include "core/search/IdBatches.h"
#include "core/search/ReadConnection.h"
#include "core/search/SqlRows.h"
#include "core/search/StopGuard.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace koravel {
namespace {

// Looking a record up by its ID costs about as much as reading this many rows in a scan: below
// that share of the ID range the records are looked up, above it the range is scanned.
constexpr qint64 kRowsPerLookup = 8;

const QString kColumns = QStringLiteral("ID, CPSL, GMJG, SZJG, CPND, CPCZ, CPPX");
const QString kDoing = QStringLiteral("无法统计藏品");

struct Sums {
    qint64 items = 0;
    long double cost = 0;
    long double value = 0;
};

// Sums per distinct stored text, in a table of open addressing keyed by the text's bytes: a row
// costs one short hash, no conversion and no allocation. Over a million rows this is a third of
// the time a general hash table took.
class Breakdown {
public:
    void add(sqlite3_stmt* row, int column, double cost, double value) {
        // The bytes as stored: asking for text would copy each value to end it with a zero.
        const auto* text = static_cast<const char*>(sqlite3_column_blob(row, column));
        const std::string_view key(text != nullptr ? text : "",
                                   std::size_t(sqlite3_column_bytes(row, column)));
        Sums& sums = sumsOf(key);
        ++sums.items;
        sums.cost += cost;
        sums.value += value;
    }

    std::map<QString, TotalsBucket> buckets() const {
        std::map<QString, Sums> merged;
        for (const Slot& slot : slots_) {
            if (!slot.used)
                continue;
            Sums& sums = merged[QString::fromUtf8(slot.key.data(), qsizetype(slot.key.size())).trimmed()];
            sums.items += slot.sums.items;
            sums.cost += slot.sums.cost;
            sums.value += slot.sums.value;
        }
        std::map<QString, TotalsBucket> buckets;
        for (const auto& [key, sums] : merged)
            buckets[key] = {sums.items, double(sums.cost), double(sums.value)};
        return buckets;
    }

private:
    struct Slot {
        bool used = false;
        std::string key;
        Sums sums;
    };

    // FNV-1a.
    static std::size_t hashOf(std::string_view key) {
        std::uint64_t hash = 14695981039346656037ULL;
        for (const char c : key)
            hash = (hash ^ std::uint8_t(c)) * 1099511628211ULL;
        return std::size_t(hash);
    }

    Sums& sumsOf(std::string_view key) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = hashOf(key) & mask;
        while (slots_[at].used && slots_[at].key != key)
            at = (at + 1) & mask;
        if (slots_[at].used)
            return slots_[at].sums;
        // Kept at most half full, so that a look-up meets few other keys.
        if ((used_ + 1) * 2 > slots_.size()) {
            grow();
            return sumsOf(key);
        }
        ++used_;
        slots_[at].used = true;
        slots_[at].key = key;
        return slots_[at].sums;
    }

    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        used_ = 0;
        for (Slot& slot : old) {
            if (slot.used)
                sumsOf(slot.key) = slot.sums;
        }
    }

    std::vector<Slot> slots_ = std::vector<Slot>(64);
    std::size_t used_ = 0;
};

class Accumulator {
public:
    // A row of kColumns.
    void add(sqlite3_stmt* row) {
        const double cost = valueAsDouble(columnValue(row, 2));
        const double value = valueAsDouble(columnValue(row, 3));
        ++items_;
        pieces_ += valueAsInt(columnValue(row, 1));
        cost_ += cost;
        value_ += value;
        era_.add(row, 4, cost, value);
        material_.add(row, 5, cost, value);
        condition_.add(row, 6, cost, value);
    }

    CollectionTotals totals(qint64 asked) const {
        CollectionTotals totals;
        totals.items = items_;
        totals.missing = asked - items_;
        totals.pieces = pieces_;
        totals.cost = double(cost_);
        totals.value = double(value_);
        totals.byEra = era_.buckets();
        totals.byMaterial = material_.buckets();
        totals.byCondition = condition_.buckets();
        return totals;
    }

private:
    qint64 items_ = 0;
    qint64 pieces_ = 0;
    long double cost_ = 0;
    long double value_ = 0;
    Breakdown era_;
    Breakdown material_;
    Breakdown condition_;
};

// One scan of the records from the first ID to the last, keeping those of `ids`.
void scanRange(const StopGuard& guard, const std::vector<int>& ids, Accumulator& sums) {
    const SqliteStatement statement = sqlite::prepare(
        guard.db(),
        QStringLiteral("SELECT %1 FROM collinfo WHERE ID BETWEEN ? AND ? ORDER BY ID").arg(kColumns), kDoing);
    sqlite3_bind_int64(statement.get(), 1, ids.front());
    sqlite3_bind_int64(statement.get(), 2, ids.back());
    std::size_t at = 0;
    sqlrows::forEachRow(guard, statement.get(), kDoing, [&](sqlite3_stmt* row) {
        const qint64 id = sqlite3_column_int64(row, 0);
        while (at < ids.size() && ids[at] < id)
            ++at;
        if (at < ids.size() && ids[at] == id)
            sums.add(row);
    });
}

// The records of `ids` looked up in batches of one statement each.
void lookUp(const StopGuard& guard, const std::vector<int>& ids, Accumulator& sums) {
    forEachRowOfIds(
        guard, ids, TotalsQuery::kBatchSize,
        QStringLiteral("SELECT %1 FROM collinfo WHERE ID IN (%2)").arg(kColumns, QStringLiteral("%1")),
        kDoing, [&](sqlite3_stmt* row) { sums.add(row); });
}

} // namespace

std::optional<CollectionTotals> TotalsQuery::of(ReadConnection& connection, const std::vector<int>& ids,
                                                std::stop_token stop) {
    if (ids.empty())
        return CollectionTotals();
    const StopGuard guard(connection.handle(), std::move(stop));
    try {
        Accumulator sums;
        const qint64 span = qint64(ids.back()) - ids.front() + 1;
        if (qint64(ids.size()) * kRowsPerLookup >= span)
            scanRange(guard, ids, sums);
        else
            lookUp(guard, ids, sums);
        guard.check();
        return sums.totals(qint64(ids.size()));
    } catch (const Stopped&) {
        return std::nullopt;
    }
}

} // namespace koravel
