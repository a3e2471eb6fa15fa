// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/backup/DeletedItemNames.h"

#include <QString>

#include <set>
#include <vector>

namespace koravel {

class XmlDocument;
class XmlNode;

// The item IDs a catalogue refers to: the ID attributes of its Coll elements.
class CatalogueItems {
public:
    // Each ID once, from every category of the document. An item whose ID is missing or not a
    // number counts as ID 0, which no record has.
    static std::set<int> ids(const XmlDocument& document);

    // The items of the subtree of `node` (the node itself when it is an item) with their names, as
    // DeletedItemNames notes them when the subtree is deleted.
    static std::vector<DeletedItemNames::Deleted> named(const XmlNode& node);

    // The same for a tree.xml file; throws Error when it does not load.
    static std::set<int> idsOfFile(const QString& treePath);
};

} // namespace koravel
