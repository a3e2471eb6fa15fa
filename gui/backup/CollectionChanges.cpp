// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/backup/CollectionChanges.h"

namespace koravel {

// Compares the store's row count with the one taken at construction, unless a noted change already
// settles the answer.
CollectionChanges::CollectionChanges(std::function<qint64()> rowsChanged)
    : rowsChanged_(std::move(rowsChanged)), rowsAtStart_(rowsChanged_()) {}

bool CollectionChanges::changed() const {
    return noted_ || rowsChanged_() != rowsAtStart_;
}

} // namespace koravel
