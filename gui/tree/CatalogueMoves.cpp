// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/tree/CatalogueMoves.h"

#include "core/store/CollectionStore.h"
#include "gui/tree/CatalogueTree.h"
#include "gui/tree/VirtualStringTree.h"

#include <QCollator>
#include <QItemSelectionModel>
#include <QLocale>

#include <algorithm>
#include <vector>

namespace koravel {
namespace {

// Counts the node itself as below itself, which canMove relies on to refuse a node as its own
// target.
bool isAtOrBelow(VirtualNode* node, VirtualNode* ancestor) {
    for (VirtualNode* up = node; up != nullptr; up = up->parent())
        if (up == ancestor)
            return true;
    return false;
}

// Rebuilds what changed under two categories: the higher one alone when one holds the other.
void refreshBoth(VirtualStringTree& tree, VirtualNode* first, VirtualNode* second) {
    // Refreshing a category deletes the nodes under it. If one category holds the other,
    // refreshing both would use a pointer to a deleted node, and the refresh of the higher one
    // covers the lower anyway. When both are the same node, this first case refreshes it once.
    if (isAtOrBelow(second, first)) {
        RefreshCategoryNode(tree, first);
    } else if (isAtOrBelow(first, second)) {
        RefreshCategoryNode(tree, second);
    } else {
        RefreshCategoryNode(tree, first);
        RefreshCategoryNode(tree, second);
    }
}

// The rank of a child in a sorted category: categories, items, then whatever else it holds.
int sortRank(const XmlNode& node) {
    if (CatalogueElement::isCategory(node))
        return 0;
    return CatalogueElement::kind(node) == ElementKind::Item ? 1 : 2;
}

} // namespace

bool CatalogueMoves::canMove(VirtualNode* node, VirtualNode* target, MovePlace place) {
    if (node == nullptr || target == nullptr || node->parent() == nullptr)
        return false;
    // Without this a category could be put inside its own subtree.
    if (isAtOrBelow(target, node))
        return false;
    if (place == MovePlace::Into)
        return CatalogueElement::isCategory(nodeData(tree_, target)->Element);
    return target->parent() != nullptr;
}

bool CatalogueMoves::move(VirtualNode* node, VirtualNode* target, MovePlace place) {
    if (!canMove(node, target, place))
        return false;
    // Both parents are looked up before the document changes. The refresh below deletes `node`,
    // and often `target` too, so after it only the element can be used to find what was moved.
    VirtualNode* from = node->parent();
    VirtualNode* to = place == MovePlace::Into ? target : target->parent();
    XmlNode destination = nodeData(tree_, to)->Element;
    const XmlNode element = nodeData(tree_, node)->Element;
    // Into appends at the end. Beside a target at index 2, Before gives 2 and After gives 3,
    // counted while the moved element is still in its old place.
    int position = destination.childCount();
    if (place != MovePlace::Into)
        position = target->index() + (place == MovePlace::After ? 1 : 0);
    destination.insertMoved(element, position);
    refreshBoth(tree_, from, to);
    reveal(element);
    // Saving comes last, so if it throws, the document and the tree already show the move.
    host_.saveCatalogue();
    return true;
}

int CatalogueMoves::copyFocusedItem() {
    VirtualNode* focused = tree_.focusedNode();
    if (focused == nullptr || focused->parent() == nullptr)
        return 0;
    const TCollNodeData* data = nodeData(tree_, focused);
    if (data->NodeKind != ElementKind::Item)
        return 0;
    // The record is copied first, because its new ID is needed for the element. If the copy
    // throws, the catalogue is still unchanged.
    const int copyId = store_.copyItem(data->ID);
    VirtualNode* category = focused->parent();
    XmlNode copy = nodeData(tree_, category)->Element.insertCopy(data->Element, focused->index() + 1);
    copy.setAttribute(CatalogueElement::nameAttribute(), data->Name + QStringLiteral(" (副本)"));
    // The copied element needs the new ID; with the old one, both nodes would lead to the same
    // record.
    copy.setAttribute(CatalogueElement::idAttribute(), copyId);
    // This deletes the focused node and the record `data` points to, so neither may be used from
    // here on.
    RefreshCategoryNode(tree_, category);
    reveal(copy);
    host_.saveCatalogue();
    return copyId;
}

void CatalogueMoves::sortFocusedCategory() {
    VirtualNode* focused = tree_.focusedNode();
    if (focused == nullptr || nodeData(tree_, focused)->NodeKind != ElementKind::Category)
        return;
    XmlNode category = nodeData(tree_, focused)->Element;
    // The children are gathered first, because moving them while walking by index would shift the
    // positions still to be read.
    std::vector<XmlNode> children;
    children.reserve(static_cast<std::size_t>(category.childCount()));
    for (int i = 0; i < category.childCount(); ++i)
        children.push_back(category.child(i));
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    // Numeric mode compares runs of digits as numbers, so a name ending in 2 sorts before the same
    // name ending in 10.
    collator.setNumericMode(true);
    std::stable_sort(children.begin(), children.end(), [&](const XmlNode& a, const XmlNode& b) {
        const int rankA = sortRank(a);
        const int rankB = sortRank(b);
        // Two nodes of rank 2 compare as equal, and the stable sort then keeps them in document
        // order without comparing names.
        if (rankA != rankB || rankA == 2)
            return rankA < rankB;
        return collator.compare(CatalogueElement::name(a), CatalogueElement::name(b)) < 0;
    });
    // Each child in turn goes to the end, which leaves them in sorted order. From B, A, C: moving
    // A gives B, C, A, moving B gives C, A, B, and moving C gives A, B, C.
    for (const XmlNode& child : children)
        category.insertMoved(child, category.childCount());
    RefreshCategoryNode(tree_, focused);
    host_.saveCatalogue();
}

// Notes the element's position at each level on the way up, then walks the tree down by those
// positions in reverse. For the third child of the top level's second child the list is 2, 1, and
// the walk takes child 1, then child 2. This works only while tree and document have the same
// children in the same order, so refresh changed categories first.
VirtualNode* CatalogueMoves::nodeOf(const XmlNode& element) {
    std::vector<int> positions;
    XmlNode at = element;
    // Up to the top-level element, whose parent is the document.
    while (!at.parent().isNull() && !at.parent().parent().isNull()) {
        positions.push_back(at.position());
        at = at.parent();
    }
    if (tree_.rootNodeCount() == 0)
        return nullptr;
    VirtualNode* node = tree_.rootNode(0);
    for (auto position = positions.rbegin(); position != positions.rend() && node != nullptr; ++position) {
        // Opens the parent before asking for its child. The element's own node is not opened.
        tree_.setExpanded(node, true);
        node = node->child(*position);
    }
    return node;
}

void CatalogueMoves::reveal(const XmlNode& element) {
    VirtualNode* node = nodeOf(element);
    if (node == nullptr)
        return;
    // Moves the focus without touching the selection; selectNode then makes the selection.
    tree_.selectionModel()->setCurrentIndex(tree_.indexOfNode(node), QItemSelectionModel::NoUpdate);
    tree_.selectNode(node);
    tree_.scrollTo(tree_.indexOfNode(node));
}

} // namespace koravel
