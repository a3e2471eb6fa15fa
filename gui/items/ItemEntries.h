// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

class QWidget;

namespace koravel {

class CollectionStore;
class VirtualStringTree;

// Adding, editing and removing items in the catalogue. Adding and editing go through the item
// editor, which keeps the item's record and pictures in the database; here the item's Coll
// element (Name, ID) is placed in the catalogue and the tree kept in step. Removing an item
// touches the catalogue only: its rows stay in the database.
class ItemEntries {
public:
    struct Host {
        // Closes the item viewer and shows it again for the focused node when that is an item.
        std::function<void()> showFocusedNode;
        // Writes the catalogue document to tree.xml; throws on failure.
        std::function<void()> saveCatalogue;
    };

    // `owner` owns each editor while it is open; `store` is lent to it.
    ItemEntries(VirtualStringTree& tree, CollectionStore& store, QWidget* owner, Host host)
        : tree_(tree), store_(store), owner_(owner), host_(std::move(host)) {}

    // In the category of the focused node: the focused category, or the item's category. Asks
    // for a category, before any editor opens, when there is none (see TargetCategory).
    void addItem();
    // The focused item; nothing for a category or no focused node.
    void editItem();
    void removeItem();

private:
    VirtualStringTree& tree_;
    CollectionStore& store_;
    QWidget* owner_;
    Host host_;
};

} // namespace koravel
