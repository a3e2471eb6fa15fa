// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/CatalogueIndexCache.h"

namespace koravel {

std::shared_ptr<const CatalogueIndex> CatalogueIndexCache::current() {
    if (!index_)
        index_ = CatalogueIndex::build(document_);
    return index_;
}

} // namespace koravel
