// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <set>

namespace koravel {

class XmlDocument;

// The item IDs a catalogue refers to: the ID attributes of its Coll elements.
class CatalogueItems {
public:
    // Each ID once, from every category of the document. An item whose ID is missing or not a
    // number counts as ID 0, which no record has.
    static std::set<int> ids(const XmlDocument& document);

    // The same for a tree.xml file; throws Error when it does not load.
    static std::set<int> idsOfFile(const QString& treePath);
};

} // namespace koravel
