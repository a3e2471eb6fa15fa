// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/catalogue/CatalogueDocument.h"
#include "core/search/CatalogueIndex.h"
#include "core/search/ReadConnection.h"

#include <QString>

#include <memory>

namespace koravel::cli {

class Invocation;

// What summary and search read of the collection in a folder: the catalogue and its index, the
// category chosen with --category (the root without it), and a read-only connection to the
// database, after the password when the collection keeps one.
class CollectionReading {
public:
    // Throws Refusal (AccessRefused; Failed for a category that is not there) or Error.
    CollectionReading(const Invocation& call, const QString& folder, const QString& keyPath);

    const CatalogueIndex& index() const { return *index_; }
    int category() const { return category_; }
    QString categoryPath() const { return index_->pathOf(category_); }
    ReadConnection& connection() { return connection_; }

private:
    CatalogueDocument catalogue_;
    std::shared_ptr<const CatalogueIndex> index_;
    int category_ = 0;
    ReadConnection connection_;
};

} // namespace koravel::cli
