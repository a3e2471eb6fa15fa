// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/ExportTotals.h"

#include "core/exchange/ExchangeFields.h"
#include "core/exchange/FieldText.h"

#include <set>

namespace koravel {

// Adds up quantity, purchase price and market value over the items that have a record, with a set
// of the IDs seen so far to skip repeats. A value that is not a number adds 0, but its item is
// still counted. The overload for whole items collects pointers and passes them on.
ExportTotals ExportTotals::of(const std::vector<const ExportItem*>& items) {
    ExportTotals totals;
    std::set<int> counted;
    for (const ExportItem* item : items) {
        if (!item->hasRecord || !counted.insert(item->id).second)
            continue;
        ++totals.items;
        totals.pieces += FieldText::numberOf(item->fields[ExchangeFields::quantity]).value_or(0);
        totals.cost += FieldText::numberOf(item->fields[ExchangeFields::purchasePrice]).value_or(0);
        totals.value += FieldText::numberOf(item->fields[ExchangeFields::marketValue]).value_or(0);
    }
    return totals;
}

ExportTotals ExportTotals::of(const std::vector<ExportItem>& items) {
    std::vector<const ExportItem*> pointers;
    for (const ExportItem& item : items)
        pointers.push_back(&item);
    return of(pointers);
}

} // namespace koravel
