// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/search/CollectionTotals.h"

#include <vector>

namespace koravel {

class StopGuard;

// A valuation as the history counts it: its item, its date, its place in the item's list and
// the market value it gives (NewestEntries::marketValue: the high amount, else the low one).
struct DatedValuation {
    int itemId = 0;
    QDate date;
    int seq = 0;
    double amount = 0;
};

// The market value of a set of items over time: for each date a valuation was made, the sum of
// what each item's newest valuation on or before that day gives, so that each point is the
// value SZJG would have summed to then. Items not yet valued by a date add nothing to it; an
// undated valuation and one without an amount have no place in time and are left out. Of two
// valuations of one item on one day the later in its list counts, as it does for SZJG.
class ValuationHistory {
public:
    // The points in the order of their dates; `valuations` in any order.
    static std::vector<ValuationPoint> of(std::vector<DatedValuation> valuations);
    // The history of the items `ids` (ascending, each once), read from the valuation table.
    // Fails through the guard: Stopped when stopped, else Error.
    static std::vector<ValuationPoint> read(const StopGuard& guard, const std::vector<int>& ids);
};

} // namespace koravel
