// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/tree/OpenBranches.h"

#include "core/catalogue/CategoryPath.h"
#include "gui/tree/CatalogueTree.h"
#include "gui/tree/VirtualStringTree.h"

#include <QItemSelectionModel>

#include <utility>

namespace koravel {
namespace {

// Siblings this near the old position are looked at nearest first: a node added or removed
// before it moves it by one. Farther ones are looked at in order, which reads the catalogue's
// children one after the other rather than jumping between them.
constexpr int nearby = 16;

// The kind must match as well as the name, so an item never stands in for a category of the same
// name.
bool isNamed(VirtualStringTree& tree, VirtualNode* node, const QString& name, bool item) {
    const TCollNodeData* data = nodeData(tree, node);
    return data->NodeKind == (item ? ElementKind::Item : ElementKind::Category) && data->Name == name;
}

// The one of `count` siblings at `position` when it has the name, else the one of that name
// nearest to it; null when there is none.
template <typename Sibling>
VirtualNode* findSibling(VirtualStringTree& tree, int count, int position, const QString& name, bool item,
                         Sibling sibling) {
    // The range is checked before `sibling` is called, because the probes below may run past
    // either end and a saved position may exceed the present count.
    const auto named = [&](int at) {
        return at >= 0 && at < count && isNamed(tree, sibling(at), name, item);
    };
    if (named(position))
        return sibling(position);
    // From position 5 the order is 6, 4, 7, 3 and so on: at equal distance the later sibling wins.
    for (int distance = 1; distance <= nearby; ++distance) {
        if (named(position + distance))
            return sibling(position + distance);
        if (named(position - distance))
            return sibling(position - distance);
    }
    // With position 20 and 100 siblings, the loop above covered 4 to 36, so this one takes 37 to
    // 99 and the next 3 down to 0. The max and min keep both starts in range when the position is
    // negative or beyond the count.
    for (int at = std::max(0, position + nearby + 1); at < count; ++at)
        if (named(at))
            return sibling(at);
    for (int at = std::min(count, position - nearby) - 1; at >= 0; --at)
        if (named(at))
            return sibling(at);
    return nullptr;
}

} // namespace

// The `item` flag is not written: these texts are made from `open_`, which holds categories only.
QString OpenBranches::Place::text() const {
    QStringList numbers;
    for (const int position : positions)
        numbers.append(QString::number(position));
    return numbers.join(QLatin1Char(',')) + QLatin1Char('|') + CategoryPath::join(names);
}

// Text without a bar gives an empty place. A number that can't be read becomes 0, and the search
// by name then makes up for the wrong position.
OpenBranches::Place OpenBranches::Place::parse(const QString& text) {
    Place place;
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return place;
    place.names = CategoryPath::split(text.mid(bar + 1));
    for (const QString& number : text.left(bar).split(QLatin1Char(','), Qt::SkipEmptyParts))
        place.positions.push_back(number.toInt());
    // `find` reads both lists by the same level, so they must be equally long; an empty place
    // leads it to no node.
    if (place.positions.size() != static_cast<std::size_t>(place.names.size()))
        return {};
    return place;
}

OpenBranches OpenBranches::of(VirtualStringTree& tree, VirtualNode* top) {
    OpenBranches branches;
    // An explicit stack in place of recursion. Nodes are pushed last to first so that they pop in
    // tree order, each with the path of its parent.
    std::vector<std::pair<VirtualNode*, Place>> pending;
    const int count = top == nullptr ? tree.rootNodeCount() : top->childCount();
    for (int i = count - 1; i >= 0; --i)
        pending.push_back({top == nullptr ? tree.rootNode(i) : top->child(i), {}});
    while (!pending.empty()) {
        auto [node, place] = std::move(pending.back());
        pending.pop_back();
        // Nothing below a collapsed node is visited, so a category left open inside a closed one
        // is not recorded.
        if (!node->isInitialized() || !tree.isExpanded(node))
            continue;
        const TCollNodeData* data = nodeData(tree, node);
        if (data->NodeKind != ElementKind::Category)
            continue;
        place.positions.push_back(node->index());
        place.names.append(data->Name);
        branches.open_.push_back(place);
        for (int i = node->childCount() - 1; i >= 0; --i)
            if (node->child(i)->hasChildrenMark())
                pending.push_back({node->child(i), place});
    }

    // The path is gathered from the focused node upwards, hence the insertions at the front.
    VirtualNode* focused = tree.focusedNode();
    Place place;
    for (VirtualNode* node = focused; node != nullptr && node != top; node = node->parent()) {
        place.positions.insert(place.positions.begin(), node->index());
        place.names.prepend(nodeData(tree, node)->Name);
        // The top level was reached without meeting `top`: the focus lies outside that branch and
        // is not recorded.
        if (node->parent() == nullptr && top != nullptr)
            return branches;
    }
    if (focused != nullptr && focused != top) {
        place.item = nodeData(tree, focused)->NodeKind == ElementKind::Item;
        branches.focused_ = std::move(place);
    }
    return branches;
}

// Goes down one level per name, where a null `parent` stands for the top of the tree. An empty
// place gives null, even when `top` is set.
VirtualNode* OpenBranches::find(VirtualStringTree& tree, VirtualNode* top, const Place& place, bool open) {
    VirtualNode* parent = top;
    VirtualNode* node = nullptr;
    for (std::size_t level = 0; level < place.positions.size(); ++level) {
        const int position = place.positions[level];
        const QString& name = place.names.at(static_cast<qsizetype>(level));
        // Only the last name can be an item's; those before it must be categories.
        const bool item = place.item && level + 1 == place.positions.size();
        if (parent == nullptr) {
            node = findSibling(tree, tree.rootNodeCount(), position, name, item,
                               [&](int i) { return tree.rootNode(i); });
        } else {
            // Expanding comes first because it creates the children that are then counted and
            // searched. Categories opened on the way stay open even if a deeper name is missing.
            tree.setExpanded(parent, true);
            node = findSibling(tree, parent->childCount(), position, name, item,
                               [&](int i) { return parent->child(i); });
        }
        if (node == nullptr)
            return nullptr;
        parent = node;
    }
    if (node != nullptr && open)
        tree.setExpanded(node, true);
    return node;
}

// Each place is searched from `top` on its own, so one that is gone doesn't keep the others from
// opening.
void OpenBranches::reopen(VirtualStringTree& tree, VirtualNode* top) const {
    for (const Place& place : open_)
        find(tree, top, place, true);
}

bool OpenBranches::refocus(VirtualStringTree& tree, VirtualNode* top) const {
    if (!focused_)
        return false;
    // The node itself is not expanded, only those above it.
    VirtualNode* node = find(tree, top, *focused_, false);
    if (node == nullptr)
        return false;
    const QModelIndex index = tree.indexOfNode(node);
    tree.selectionModel()->setCurrentIndex(index,
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    tree.scrollTo(index);
    return true;
}

QStringList OpenBranches::texts() const {
    QStringList texts;
    for (const Place& place : open_)
        texts.append(place.text());
    return texts;
}

// `focused_` stays empty here, so `refocus` returns false on the result.
OpenBranches OpenBranches::fromTexts(const QStringList& texts) {
    OpenBranches branches;
    for (const QString& text : texts)
        branches.open_.push_back(Place::parse(text));
    return branches;
}

} // namespace koravel
