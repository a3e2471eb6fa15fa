// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <vector>

namespace koravel {

// What a collection holds, as its check counts it (a backup's manifest records the counts, and
// missing.txt the IDs without a record).
struct CollectionContent {
    // Distinct item IDs of the catalogue that have a record in collinfo.
    qint64 items = 0;
    // The pictures (rows of pic) of those items. Records no catalogue item refers to are in the
    // database, and so in a backup, but not counted.
    qint64 pictures = 0;
    // Item IDs of the catalogue without a record, ascending.
    std::vector<int> missing;
};

} // namespace koravel
