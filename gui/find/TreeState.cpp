// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/find/TreeState.h"

#include "core/catalogue/CatalogueDocument.h"
#include "gui/tree/VirtualNode.h"
#include "gui/tree/VirtualStringTree.h"

#include <QItemSelectionModel>

#include <algorithm>

namespace koravel {
namespace {

// Records the open nodes and the focus of a tree as lists of child positions, and walks such lists
// back to nodes. Nothing keeps a node pointer between the two, so nodes may be rebuilt in the
// meantime; what a place means depends only on the order of siblings. nodeAt() does the walk for
// both restore() and focus(), and may stop early at an ancestor, which is why callers that need
// the exact node compare placeOf() with the place they asked for.
void makeFocused(VirtualStringTree& tree, VirtualNode* node) {
    const QModelIndex index = tree.indexOfNode(node);
    tree.selectionModel()->setCurrentIndex(index,
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tree.scrollTo(index);
}

} // namespace

// Climbs to the root and prepends each index, so the root comes first: the third child of the
// first root is {0, 2}. A null node gives an empty place.
TreeState::Place TreeState::placeOf(const VirtualNode* node) {
    Place place;
    for (; node != nullptr; node = node->parent())
        place.prepend(node->index());
    return place;
}

// Opens each closed node it passes through, but not the one it returns. When a position no longer
// exists, the deepest node reached is returned; null comes back only for an empty place or a
// missing root.
VirtualNode* TreeState::nodeAt(VirtualStringTree& tree, const Place& place) {
    if (place.isEmpty() || place.first() >= tree.rootNodeCount())
        return nullptr;
    VirtualNode* node = tree.rootNode(place.first());
    for (qsizetype at = 1; at < place.size(); ++at) {
        tree.initializeNode(node);
        if (!tree.isExpanded(node))
            tree.setExpanded(node, true);
        if (place[at] >= node->childCount())
            return node;
        node = node->child(place[at]);
    }
    return node;
}

TreeState TreeState::of(const VirtualStringTree& tree) {
    TreeState state;
    std::vector<const VirtualNode*> waiting;
    for (int root = 0; root < tree.rootNodeCount(); ++root)
        waiting.push_back(tree.rootNode(root));
    while (!waiting.empty()) {
        const VirtualNode* node = waiting.back();
        waiting.pop_back();
        // Folders inside a closed one are not visited, so each recorded place has only open
        // ancestors.
        if (!tree.isExpanded(const_cast<VirtualNode*>(node)))
            continue;
        state.expanded_.push_back(placeOf(node));
        for (int child = 0; child < node->childCount(); ++child)
            waiting.push_back(node->child(child));
    }
    if (const VirtualNode* focused = tree.focusedNode()) {
        state.focused_ = placeOf(focused);
        state.hadFocus_ = true;
    }
    return state;
}

void TreeState::restore(VirtualStringTree& tree) const {
    // Closing from the deepest up leaves the open folders inside a closed one open for the next
    // time it opens, as the user left them.
    std::vector<Place> now = of(tree).expanded_;
    // Were a parent closed first, nodeAt() would open it again on the way to its child.
    std::sort(now.begin(), now.end(), [](const Place& a, const Place& b) { return a.size() > b.size(); });
    for (const Place& place : now)
        if (std::find(expanded_.begin(), expanded_.end(), place) == expanded_.end())
            if (VirtualNode* node = nodeAt(tree, place); node != nullptr && placeOf(node) == place)
                tree.setExpanded(node, false);
    for (const Place& place : expanded_)
        if (VirtualNode* node = nodeAt(tree, place))
            tree.setExpanded(node, true);
    if (!hadFocus_) {
        tree.selectionModel()->clear();
        return;
    }
    if (VirtualNode* node = nodeAt(tree, focused_))
        makeFocused(tree, node);
}

bool TreeState::focus(VirtualStringTree& tree, const CatalogueDocument& catalogue, const XmlNode& element) {
    const XmlNode top = catalogue.topLevelElement();
    std::vector<XmlNode> chain;
    XmlNode at = element;
    while (!at.isNull() && !(at == top)) {
        chain.push_back(at);
        at = at.parent();
    }
    // A null here means the climb ran past the root without meeting the top-level element, so the
    // element lies outside the tree.
    if (at.isNull() || tree.rootNodeCount() == 0)
        return false;
    // The first root node stands for the top-level element. The second child of its first child
    // becomes {0, 0, 1}.
    Place place{0};
    XmlNode parent = top;
    for (auto step = chain.rbegin(); step != chain.rend(); ++step) {
        int position = 0;
        while (position < parent.childCount() && !(parent.child(position) == *step))
            ++position;
        if (position == parent.childCount())
            return false;
        place << position;
        parent = *step;
    }
    VirtualNode* node = nodeAt(tree, place);
    // A partial walk ends on an ancestor, which must not be focused in the element's stead.
    if (node == nullptr || placeOf(node) != place)
        return false;
    makeFocused(tree, node);
    return true;
}

} // namespace koravel
