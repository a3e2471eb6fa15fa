// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <map>

namespace koravel {

// The totals of the records with one era, material or condition.
struct TotalsBucket {
    qint64 items = 0;
    double cost = 0;
    double value = 0;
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
};

} // namespace koravel
