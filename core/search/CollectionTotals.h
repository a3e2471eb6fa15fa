// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDate>
#include <QString>

#include <map>
#include <vector>

namespace koravel {

// The totals of the records with one era, material or condition.
struct TotalsBucket {
    qint64 items = 0;
    double cost = 0;
    double value = 0;
};

// The market value of a set of items on a day a valuation was made (ValuationHistory).
struct ValuationPoint {
    QDate date;
    double value = 0;
    // The items valued on or before that day.
    qint64 items = 0;

    bool operator==(const ValuationPoint&) const = default;
};

// The totals of a set of item IDs (a category's subtree, a search result), each record counted
// once however many nodes refer to it.
struct CollectionTotals {
    // The IDs that have a record, and those that have none.
    qint64 items = 0;
    qint64 missing = 0;
    // Σ 藏品数量, Σ 购买价格, Σ 市值价格.
    qint64 pieces = 0;
    double cost = 0;
    double value = 0;
    double gain() const { return value - cost; }

    // Keyed by 藏品年代, 藏品材质 and 藏品品相 without leading and trailing blanks; records without
    // one are under the empty text.
    std::map<QString, TotalsBucket> byEra;
    std::map<QString, TotalsBucket> byMaterial;
    std::map<QString, TotalsBucket> byCondition;
    // Keyed by the path of the place where each item is kept now (PlacePaths); records kept
    // nowhere recorded are under the empty text. Empty in a database without the record tables.
    std::map<QString, TotalsBucket> byLocation;
    // Oldest first; empty without the record tables or without dated valuations.
    std::vector<ValuationPoint> valuationHistory;
};

} // namespace koravel
