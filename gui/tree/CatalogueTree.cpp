// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/tree/CatalogueTree.h"

#include "gui/tree/VirtualStringTree.h"

namespace koravel {

TCollNodeData* nodeData(VirtualStringTree& tree, VirtualNode* node) {
    if (node == nullptr)
        return nullptr;
    tree.initializeNode(node);
    return node->dataAs<TCollNodeData>();
}

VirtualNode* TargetCategory(VirtualStringTree& tree) {
    VirtualNode* focused = tree.focusedNode();
    if (focused == nullptr)
        return nullptr;
    VirtualNode* category =
        nodeData(tree, focused)->NodeKind == ElementKind::Category ? focused : focused->parent();
    if (category == nullptr || !CatalogueElement::isCategory(nodeData(tree, category)->Element))
        return nullptr;
    return category;
}

void RefreshCategoryNode(VirtualStringTree& tree, VirtualNode* category) {
    tree.deleteChildren(category);
    tree.setHasChildren(category, true);
    tree.setExpanded(category, true);
}

} // namespace koravel
