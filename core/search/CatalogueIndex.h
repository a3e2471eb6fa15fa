// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/xml/XmlDocument.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace koravel {

class CatalogueDocument;

// Item nodes [first, end) in tree order. The items of a category's subtree are always one range.
struct ItemRange {
    int first = 0;
    int end = 0;
    int size() const { return end - first; }
};

// What search and totals need of the catalogue, taken from tree.xml in memory in one walk: the
// item nodes in tree order (depth first, children in display order, as the tree shows them) with
// their IDs and names, and the categories with their names, their places and their items. An item
// under two nodes is two item nodes of one ID.
//
// The index is a snapshot: it never touches the document after it is built, so a worker thread may
// search it while the document changes, and it is built anew after every change
// (CatalogueIndexCache). Its XmlNode handles are only valid while the document is unchanged.
class CatalogueIndex {
public:
    // Walks the document from its root element: every element that is not an item is a category,
    // and so is an item element that holds elements in a file written by hand. Builds on the
    // document's thread.
    static std::shared_ptr<const CatalogueIndex> build(const CatalogueDocument& document);
    // The index of one category's subtree, what its table and totals need, at the cost of that
    // subtree alone: its items and categories as build() gives them, after the categories above
    // it (root first), which hold only its items and are there for the paths. `category` is a
    // category element of the document.
    static std::shared_ptr<const CatalogueIndex> buildUnder(const XmlNode& category);

    int itemCount() const { return static_cast<int>(itemIds_.size()); }
    ItemRange allItems() const { return {0, itemCount()}; }
    int itemId(int item) const { return itemIds_[item]; }
    QString itemName(int item) const;
    XmlNode itemElement(int item) const { return itemElements_[item]; }
    // The category that holds the item; nullopt for an item that is the root itself.
    std::optional<int> itemCategory(int item) const;

    int categoryCount() const { return static_cast<int>(categories_.size()); }
    // The category of that element; nullopt when it is none (an item, or not in the catalogue).
    std::optional<int> categoryOf(const XmlNode& element) const;
    // The category a path names (CategoryPath), the first in tree order among namesakes.
    std::optional<int> categoryAt(const QString& path) const;
    // The item nodes of the category's whole subtree.
    ItemRange itemsOf(int category) const { return categories_[category].items; }
    // Its path from the root, root included (CategoryPath).
    QString pathOf(int category) const;

    // Every item ID once, ascending.
    const std::vector<int>& ids() const { return ids_; }
    // Where the item's ID is in ids().
    int idIndex(int item) const { return idIndexes_[item]; }
    // The items' IDs, each once, ascending.
    std::vector<int> idsOf(ItemRange items) const;

    // Sets marks[item - items.first] to 1 for every item of `items` whose name contains `word`,
    // Latin letters (and every other cased letter) without regard to case.
    void markNames(const QString& word, ItemRange items, std::vector<std::uint8_t>& marks) const;

private:
    struct Category {
        QString name;
        int parent = -1;
        XmlNode element;
        ItemRange items;
    };
    class Walk;

    // Fills ids_ and idIndexes_ from itemIds_.
    void numberIds();

    std::vector<int> itemIds_;
    std::vector<int> itemCategories_;
    std::vector<XmlNode> itemElements_;
    // Every name followed by U+0000, which no search word holds, so that one search over the
    // whole text finds matches in every name; nameStarts_[item] is where the item's name begins,
    // the last entry the end of the text.
    QString names_;
    std::vector<qsizetype> nameStarts_;
    std::vector<Category> categories_;
    std::vector<int> ids_;
    std::vector<int> idIndexes_;
};

} // namespace koravel
