// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/CatalogueIndexCache.h"

namespace koravel {

std::shared_ptr<const CatalogueIndex> CatalogueIndexCache::current() {
    if (!index_)
        index_ = CatalogueIndex::build(document_);
    return index_;
}

std::shared_ptr<const CatalogueIndex> CatalogueIndexCache::holding(const XmlNode& category) {
    if (index_)
        return index_;
    // One subtree is kept at a time, and another category replaces it. Callers still holding the
    // earlier index keep it alive through their shared_ptr.
    if (!subtree_ || !(subtreeCategory_ == category)) {
        subtree_ = CatalogueIndex::buildUnder(category);
        subtreeCategory_ = category;
    }
    return subtree_;
}

} // namespace koravel
