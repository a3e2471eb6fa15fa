// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/search/CollectionTotals.h"

#include <optional>
#include <stop_token>
#include <vector>

namespace koravel {

class ReadConnection;

// Computes CollectionTotals by SQL over the records of a list of IDs, never a query per record:
// IDs close together (a large subtree) are read in one scan of their ID range, IDs far apart in
// batches of one statement each. In a database with the record tables it also sums by storage
// place and works out the valuation history.
class TotalsQuery {
public:
    // IDs a statement looks up at a time when they are far apart.
    static constexpr int kBatchSize = 500;

    // `ids` ascending, each once (CatalogueIndex::idsOf). Usable from a worker thread with its own
    // connection; gives nullopt when `stop` is requested before it is done. Throws Error when the
    // database cannot be read.
    static std::optional<CollectionTotals> of(ReadConnection& connection, const std::vector<int>& ids,
                                              std::stop_token stop = {});
};

} // namespace koravel
