// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Progress.h"
#include "core/exchange/ExportModel.h"

#include <QString>

namespace koravel {

// The printed catalogue: a cover with the collection's name, the date and the totals, then one
// card per item, one or two to a page: the name, the category path, the first picture large
// (drawn from the original), the others small, and every field with its caption. Notes longer
// than the card holds go on over the next pages. Pages are numbered. Without amounts, the cover,
// the fields and the records show none.
//
// Needs a QGuiApplication (PrintFont). Written under a temporary name and renamed when
// complete; returns false, with nothing written, when the progress answers false. Throws Error.
class PdfCatalogue {
public:
    static bool write(const ExportCollection& collection, const QString& path, int cardsPerPage = 1,
                      const Progress& progress = {}, ExportAmounts amounts = ExportAmounts::Shown);
};

} // namespace koravel
