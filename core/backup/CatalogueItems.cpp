// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/backup/CatalogueItems.h"

#include "core/catalogue/CatalogueElement.h"
#include "core/xml/XmlDocument.h"

#include <vector>

namespace koravel {

// Collects the items of a catalogue tree by walking it with an explicit list of nodes still to
// visit. An item ends its branch, and any other element counts as a category to descend into. One
// walk gathers distinct IDs, where order does not matter; the other keeps names, order and
// repeated IDs.
std::set<int> CatalogueItems::ids(const XmlDocument& document) {
    std::set<int> found;
    // A list of categories still to visit rather than recursion: a hostile file may nest
    // categories deeper than the stack would allow.
    std::vector<XmlNode> categories{document.documentNode()};
    while (!categories.empty()) {
        const XmlNode category = categories.back();
        categories.pop_back();
        const int count = category.childCount();
        for (int index = 0; index < count; ++index) {
            const XmlNode child = category.child(index);
            if (!child.isElement())
                continue;
            if (CatalogueElement::kind(child) == ElementKind::Item)
                found.insert(CatalogueElement::id(child));
            else
                categories.push_back(child);
        }
    }
    return found;
}

std::vector<DeletedItemNames::Deleted> CatalogueItems::named(const XmlNode& node) {
    std::vector<DeletedItemNames::Deleted> items;
    std::vector<XmlNode> waiting{node};
    while (!waiting.empty()) {
        const XmlNode next = waiting.back();
        waiting.pop_back();
        // Texts and comments are skipped here, which also covers a starting node that is no
        // element.
        if (!next.isElement())
            continue;
        if (CatalogueElement::kind(next) == ElementKind::Item) {
            items.push_back({CatalogueElement::id(next), CatalogueElement::name(next)});
            continue;
        }
        // Pushed last to first because the list is taken from its end: children A, B, C come out
        // in document order.
        for (int index = next.childCount() - 1; index >= 0; --index)
            waiting.push_back(next.child(index));
    }
    return items;
}

// Only numbers leave this function, so the document can be dropped on return.
std::set<int> CatalogueItems::idsOfFile(const QString& treePath) {
    XmlDocument document;
    document.load(treePath);
    return ids(document);
}

} // namespace koravel
