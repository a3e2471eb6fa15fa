// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exchange/ExportModel.h"

#include <vector>

namespace koravel {

// Sums over items, each record counted once however many nodes name it, so that an item
// listed twice is not insured twice.
struct ExportTotals {
    // Distinct IDs that have a record.
    int items = 0;
    double pieces = 0;
    double cost = 0;
    double value = 0;

    static ExportTotals of(const std::vector<const ExportItem*>& items);
    static ExportTotals of(const std::vector<ExportItem>& items);
};

} // namespace koravel
