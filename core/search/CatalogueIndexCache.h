// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/search/CatalogueIndex.h"

#include <memory>

namespace koravel {

class CatalogueDocument;

// The name index of the catalogue the program has open. It is built at the first search, so that
// opening the collection costs nothing more, and again at the first search after the catalogue
// changed: the program calls invalidate() at every point where it saves the catalogue.
class CatalogueIndexCache {
public:
    explicit CatalogueIndexCache(const CatalogueDocument& document) : document_(document) {}

    // The index of the catalogue as it is now. Called on the document's thread; the index it
    // gives may then go to a worker.
    std::shared_ptr<const CatalogueIndex> current();

    void invalidate() { index_.reset(); }

private:
    const CatalogueDocument& document_;
    std::shared_ptr<const CatalogueIndex> index_;
};

} // namespace koravel
