// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/exchange/ExportModel.h"

#include <QString>

#include <vector>

namespace koravel {

class XmlNode;

// Fills the export model from the catalogue document and Database.dat: the one place the
// exports meet the collection's storage, meant to be pointed at the collection store.
class CollectionExportSource {
public:
    // The subtree of `category` (a category element of the catalogue), its records read from the
    // database at `databasePath` on a read-only connection of its own, which the model's picture
    // reader keeps open. `name` is the collection's name for titles. Throws Error.
    static ExportCollection read(const XmlNode& category, const QString& databasePath, const QString& name);

    // The item nodes given (a search's results), in their order, under the categories on their
    // paths from `top` (a category element holding them all) down, parents before children;
    // an item outside `top`'s subtree is left out. Throws Error.
    static ExportCollection readItems(const XmlNode& top, const std::vector<XmlNode>& items,
                                      const QString& databasePath, const QString& name);
};

} // namespace koravel
