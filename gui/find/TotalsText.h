// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace koravel {

struct CollectionTotals;

// How the windows write totals: amounts in the display format ",0.00", or a mask in their place
// while amounts are hidden from guests.
class TotalsText {
public:
    static QString amount(double value, bool hidden);
    // The status bar's line: items, pieces, purchase total, market value, the difference, and the
    // IDs without a record when there are any.
    static QString line(const CollectionTotals& totals, bool amountsHidden);
};

} // namespace koravel
