// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>

#include <vector>

namespace koravel {

class CatalogueDocument;
class VirtualNode;
class VirtualStringTree;
class XmlNode;

// Which nodes of the catalogue tree are open and which has the focus, by their places (the
// child positions from the root), so that the tree can be put back as it was after a search
// opened folders and moved the focus, even when nodes came and went meanwhile.
class TreeState {
public:
    static TreeState of(const VirtualStringTree& tree);
    // Closes what was closed, opens what was open, and focuses the node that had the focus (or
    // the nearest that is still there).
    void restore(VirtualStringTree& tree) const;

    // Opens the folders above the node of `element` and focuses it, as a click would. False when
    // no node of the tree stands for it.
    static bool focus(VirtualStringTree& tree, const CatalogueDocument& catalogue, const XmlNode& element);

private:
    using Place = QList<int>;

    static Place placeOf(const VirtualNode* node);
    static VirtualNode* nodeAt(VirtualStringTree& tree, const Place& place);

    std::vector<Place> expanded_;
    Place focused_;
    bool hadFocus_ = false;
};

} // namespace koravel
