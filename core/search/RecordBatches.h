// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/store/ItemRecord.h"

#include <optional>
#include <stop_token>
#include <vector>

namespace koravel {

class ReadConnection;

// Reads the records a table of items shows, a batch of IDs to one statement, never a statement
// per row.
class RecordBatches {
public:
    static constexpr int kBatchSize = 256;

    // The records of `ids`, in the order of `ids` (an ID may come more than once); nullopt in place
    // of an ID without a record. The fields read as the item windows read them. Usable from a
    // worker thread with its own connection; gives nullopt when `stop` is requested before it is
    // done. Throws Error when the database cannot be read.
    static std::optional<std::vector<std::optional<ItemRecord>>>
    read(ReadConnection& connection, const std::vector<int>& ids, std::stop_token stop = {});
};

} // namespace koravel
