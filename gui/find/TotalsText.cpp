// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/find/TotalsText.h"

#include "core/search/CollectionTotals.h"
#include "core/text/DisplayFormat.h"
#include "gui/application/HiddenAmounts.h"

namespace koravel {

// Money goes through amount(), in the line's three sums as well as in single cells, so that one
// flag masks it everywhere while the counts stay readable.
QString TotalsText::amount(double value, bool hidden) {
    return hidden ? HiddenAmounts::mask() : formatNumber(value, QStringLiteral(",0.00"));
}

QString TotalsText::line(const CollectionTotals& totals, bool amountsHidden) {
    // One arg() call with all five texts fills the markers in a single pass, so an inserted text
    // is never searched for markers itself.
    QString text = QStringLiteral("藏品 %1 件　数量 %2　购买合计 %3　市值合计 %4　差额 %5")
                       .arg(formatNumber(double(totals.items), QStringLiteral(",0")),
                            formatNumber(double(totals.pieces), QStringLiteral(",0")),
                            amount(totals.cost, amountsHidden), amount(totals.value, amountsHidden),
                            amount(totals.gain(), amountsHidden));
    if (totals.missing > 0)
        text += QStringLiteral("　缺记录 %1").arg(totals.missing);
    return text;
}

} // namespace koravel
