// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>

namespace koravel {

class VirtualNode;
class XmlNode;
class VirtualStringTree;

// Adding, renaming and deleting categories: they change the catalogue document and the tree
// only; a category has no database record.
class CategoryCommands {
public:
    struct Host {
        // Closes the item viewer and shows it again for the focused node when that is an item.
        std::function<void()> showFocusedNode;
        // Writes the catalogue document to tree.xml; throws on failure.
        std::function<void()> saveCatalogue;
        // Before a category's element is removed: notes the names of the items under it, whose
        // records stay in the database.
        std::function<void(const XmlNode& category)> deleting = {};
    };

    CategoryCommands(VirtualStringTree& tree, Host host) : tree_(tree), host_(std::move(host)) {}

    void addCategory();
    // Starts the in-place edit of the focused node's name.
    void renameCategory();
    // Writes a committed in-place rename into the node's element and record, and saves.
    void commitRename(VirtualNode* node, const QString& name);
    void deleteCategory();

private:
    VirtualStringTree& tree_;
    Host host_;
};

} // namespace koravel
