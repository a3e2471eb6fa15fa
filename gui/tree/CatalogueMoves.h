// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/tree/MovePlace.h"

#include <functional>

namespace koravel {

class CollectionStore;
class VirtualNode;
class VirtualStringTree;
class XmlNode;

// Moving, copying and sorting in the catalogue: each command changes the document, brings the
// tree in step, focuses and selects what it moved or made, and saves tree.xml once.
class CatalogueMoves {
public:
    struct Host {
        // Writes the catalogue document to tree.xml; throws on failure.
        std::function<void()> saveCatalogue;
    };

    CatalogueMoves(VirtualStringTree& tree, CollectionStore& store, Host host)
        : tree_(tree), store_(store), host_(std::move(host)) {}

    // A node may go anywhere but into or next to itself or a node below it; the top-level
    // category stays where it is, nothing goes beside it, and only a category takes a node into it.
    bool canMove(VirtualNode* node, VirtualNode* target, MovePlace place);
    // Moves the node, with everything under it, when it can go there; false otherwise.
    bool move(VirtualNode* node, VirtualNode* target, MovePlace place);

    // "复制藏品": a new record with the focused item's fields and copies of its pictures, and a node
    // for it after the original, named "<名称> (副本)". Gives the copy's ID; 0 when the focused
    // node is no item.
    int copyFocusedItem();
    // "按名称排序": the focused category's children by name, categories first, in the order of the
    // Chinese collation (pinyin), stable for equal names; other nodes (text, comments) last.
    void sortFocusedCategory();

    // The node of an element, opening the categories above it; null when the tree has none.
    VirtualNode* nodeOf(const XmlNode& element);
    // Focuses and selects the node of an element, opening the categories above it.
    void reveal(const XmlNode& element);

private:
    VirtualStringTree& tree_;
    CollectionStore& store_;
    Host host_;
};

} // namespace koravel
