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
    // An index that holds the subtree of the category element: the whole catalogue's when it is
    // built already, else that subtree's alone (CatalogueIndex::buildUnder), kept until the next
    // change. Showing a small category after a change of a large catalogue costs only its size.
    std::shared_ptr<const CatalogueIndex> holding(const XmlNode& category);
    // Whether `index` is the whole catalogue's as it is now, without building one.
    bool isCurrent(const std::shared_ptr<const CatalogueIndex>& index) const {
        return index_ != nullptr && index == index_;
    }

    void invalidate() {
        index_.reset();
        subtree_.reset();
    }

private:
    const CatalogueDocument& document_;
    std::shared_ptr<const CatalogueIndex> index_;
    std::shared_ptr<const CatalogueIndex> subtree_;
    XmlNode subtreeCategory_;
};

} // namespace koravel
