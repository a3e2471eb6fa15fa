// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Progress.h"
#include "core/exchange/ExportModel.h"

#include <QString>

namespace koravel {

// The insurance list: one line per item with a small picture, the number, the name, the
// purchase price and the market value, grouped by category in tree order with a subtotal for
// each and a grand total. Sums count each record once (ExportTotals). The column heads repeat
// on every page; pages are numbered.
//
// Needs a QGuiApplication (PrintFont). Written under a temporary name and renamed when
// complete; returns false, with nothing written, when the progress answers false. Throws Error.
class PdfInsuranceList {
public:
    static bool write(const ExportCollection& collection, const QString& path, const Progress& progress = {});
};

} // namespace koravel
