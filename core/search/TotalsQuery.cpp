// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/TotalsQuery.h"

#include "core/database/SqliteCalls.h"
#include "core/records/RecordTables.h"
#include "core/search/ColumnValue.h"
#include "core/search/IdBatches.h"
#include "core/search/ItemRows.h"
#include "core/search/PlacePaths.h"
#include "core/search/ReadConnection.h"
#include "core/search/SqlRows.h"
#include "core/search/StopGuard.h"
#include "core/search/ValuationHistory.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace koravel {
namespace {

const QString kColumns = QStringLiteral("ID, CPSL, GMJG, SZJG, CPND, CPCZ, CPPX");
const QString kDoing = QStringLiteral("无法统计藏品");

struct Sums {
    qint64 items = 0;
    long double cost = 0;
    long double value = 0;

    void add(double itemCost, double itemValue) {
        ++items;
        cost += itemCost;
        value += itemValue;
    }
};

void addTo(std::map<QString, TotalsBucket>& buckets, const QString& key, const Sums& sums) {
    TotalsBucket& bucket = buckets[key];
    bucket.items += sums.items;
    bucket.cost += double(sums.cost);
    bucket.value += double(sums.value);
}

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
        sumsOf(key).add(cost, value);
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

// Where each item is kept now and the sums per place, for a database with the record tables.
class Locations {
public:
    Locations(const StopGuard& guard, const std::vector<int>& ids) {
        ItemRows::forEach(
            guard, ids, QStringLiteral("collid"),
            QStringLiteral("SELECT collid, placeid FROM itemplace WHERE %1"), kDoing, [&](sqlite3_stmt* row) {
                placeOf_.emplace(int(sqlite3_column_int64(row, 0)), sqlite3_column_int64(row, 1));
            });
        paths_ = PlacePaths::read(guard.db());
    }

    // Whether any of the items is kept somewhere: until a collector records places, none is,
    // and the records need no look-up each.
    bool anyPlaced() const { return !placeOf_.empty(); }

    void add(int id, double cost, double value) {
        const auto place = placeOf_.find(id);
        (place == placeOf_.end() ? nowhere_ : byPlace_[place->second]).add(cost, value);
    }

    // `all` the sums of every record, which are those kept nowhere when none is placed.
    std::map<QString, TotalsBucket> buckets(const Sums& all) const {
        std::map<QString, TotalsBucket> buckets;
        const Sums& nowhere = anyPlaced() ? nowhere_ : all;
        if (nowhere.items > 0)
            addTo(buckets, QString(), nowhere);
        // A place removed from under its items (a damaged table) counts as none.
        for (const auto& [place, sums] : byPlace_) {
            const auto path = paths_.find(place);
            addTo(buckets, path == paths_.end() ? QString() : path->second, sums);
        }
        return buckets;
    }

private:
    std::unordered_map<int, qint64> placeOf_;
    std::unordered_map<qint64, QString> paths_;
    std::unordered_map<qint64, Sums> byPlace_;
    Sums nowhere_;
};

class Accumulator {
public:
    explicit Accumulator(std::optional<Locations> locations) : locations_(std::move(locations)) {}

    // A row of kColumns.
    void add(sqlite3_stmt* row) {
        const double cost = valueAsDouble(columnValue(row, 2));
        const double value = valueAsDouble(columnValue(row, 3));
        if (locations_ && locations_->anyPlaced())
            locations_->add(int(sqlite3_column_int64(row, 0)), cost, value);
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
        if (locations_)
            totals.byLocation = locations_->buckets({items_, cost_, value_});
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
    std::optional<Locations> locations_;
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
        const bool records = RecordTables::present(connection.handle());
        Accumulator sums(records ? std::optional<Locations>(std::in_place, guard, ids) : std::nullopt);
        if (ItemRows::scanned(ids))
            scanRange(guard, ids, sums);
        else
            lookUp(guard, ids, sums);
        CollectionTotals totals = sums.totals(qint64(ids.size()));
        if (records)
            totals.valuationHistory = ValuationHistory::read(guard, ids);
        guard.check();
        return totals;
    } catch (const Stopped&) {
        return std::nullopt;
    }
}

} // namespace koravel
