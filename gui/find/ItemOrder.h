// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/search/CatalogueIndex.h"
#include "core/search/RecordColumns.h"
#include "core/store/ItemRecord.h"

#include <Qt>

#include <optional>
#include <stop_token>
#include <vector>

namespace koravel {

// The order of an item table's rows sorted by one of its columns (ItemTableModel::Column):
// names, paths and text fields as words of the user's language, numbers as numbers, dates as
// dates, a number of marks as a number. Rows without a record (or, for the columns beyond the
// twelve fields, without those values) come first in ascending order; equal rows keep their
// order.
class ItemOrder {
public:
    // The positions 0 … items.size() − 1 in the sorted order; records[i] is the record of
    // items[i], recordColumns[i] its columns beyond the twelve fields. Gives what it has when
    // `stop` is requested, which the caller then drops.
    static std::vector<int> of(const CatalogueIndex& index, const std::vector<int>& items,
                               const std::vector<std::optional<ItemRecord>>& records,
                               const std::vector<std::optional<RecordColumnValues>>& recordColumns,
                               int column, Qt::SortOrder order, std::stop_token stop = {});
};

} // namespace koravel
