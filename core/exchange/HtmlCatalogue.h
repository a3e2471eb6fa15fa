// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/Progress.h"
#include "core/exchange/ExportModel.h"

#include <QString>

namespace koravel {

// The HTML catalogue: a folder that any browser reads without script or network, UTF-8
// throughout: index.html (the collection, its totals and its tree of categories), style.css,
// one page per category in categories/, one per item in items/, each picture as stored in
// pictures/ with a JPEG thumbnail of it in thumbnails/, and the documents of each item's records
// as their bytes beside its page in items/, linked from it. File names come from the names of
// the categories, items, pictures and documents (SafeFileNames), never a folder from a stored
// name. Every page is well-formed XML too. Without amounts, no page shows any.
//
// The folder is built beside the target under a temporary name and takes the target's name
// only when complete. A target that exists must be empty or an earlier HTML catalogue, which is
// then replaced; any other folder is refused, untouched. Returns false, with nothing written,
// when the progress answers false. Throws Error.
class HtmlCatalogue {
public:
    static bool write(const ExportCollection& collection, const QString& folder,
                      const Progress& progress = {}, ExportAmounts amounts = ExportAmounts::Shown);
};

} // namespace koravel
