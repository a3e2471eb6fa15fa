// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QDir;

namespace koravel {

// The item table with the columns of the records (place, marks, newest valuation), and the
// totals window broken down by storage place and charting the market value over time.
void saveRecordTotalsWindows(const QDir& out);

} // namespace koravel
