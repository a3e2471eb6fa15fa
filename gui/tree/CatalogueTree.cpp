// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/tree/CatalogueTree.h"

#include "core/catalogue/CategoryPath.h"

#include "gui/tree/OpenBranches.h"
#include "gui/tree/VirtualStringTree.h"

namespace koravel {

void InitCatalogueNode(VirtualStringTree& tree, const XmlNode& topLevel, VirtualNode* parent,
                       VirtualNode* node) {
    // Node and element are matched by position alone, so a change to an element's children needs
    // RefreshCategoryNode before new nodes are read.
    const XmlNode element =
        parent == nullptr ? topLevel : nodeData(tree, parent)->Element.child(node->index());
    auto* record = node->dataAs<TCollNodeData>();
    record->NodeKind = CatalogueElement::kind(element);
    record->Name = CatalogueElement::name(element);
    // Other kinds keep the ID 0 from the record's default.
    if (record->NodeKind == ElementKind::Item)
        record->ID = CatalogueElement::id(element);
    record->Element = element;
    if (element.hasChildNodes())
        tree.setHasChildren(node, true);
    if (parent == nullptr)
        tree.setExpanded(node, true);
}

int CatalogueChildCount(VirtualNode* node) {
    const XmlNode& element = node->dataAs<TCollNodeData>()->Element;
    return element.isNull() ? 0 : element.childCount();
}

// Initialises the node first, so a node that was never shown can be read too. A null node gives
// null, so callers that use the result at once must pass a real node.
TCollNodeData* nodeData(VirtualStringTree& tree, VirtualNode* node) {
    if (node == nullptr)
        return nullptr;
    tree.initializeNode(node);
    return node->dataAs<TCollNodeData>();
}

QString NodePath(VirtualStringTree& tree, VirtualNode* node) {
    QStringList names;
    for (; node != nullptr; node = node->parent())
        names.prepend(nodeData(tree, node)->Name);
    return CategoryPath::join(names);
}

VirtualNode* TargetCategory(VirtualStringTree& tree) {
    VirtualNode* focused = tree.focusedNode();
    if (focused == nullptr)
        return nullptr;
    VirtualNode* category =
        nodeData(tree, focused)->NodeKind == ElementKind::Category ? focused : focused->parent();
    // The parent is checked as well, since it may be missing or be something other than a
    // category.
    if (category == nullptr || !CatalogueElement::isCategory(nodeData(tree, category)->Element))
        return nullptr;
    return category;
}

// The open branches must be noted before the deletion, because the nodes that hold that state go
// with it. The category node itself survives, so callers may keep using its pointer, but not
// pointers to anything below it.
void RefreshCategoryNode(VirtualStringTree& tree, VirtualNode* category) {
    const OpenBranches open = OpenBranches::of(tree, category);
    tree.deleteChildren(category);
    tree.setHasChildren(category, true);
    tree.setExpanded(category, true);
    open.reopen(tree, category);
}

} // namespace koravel
