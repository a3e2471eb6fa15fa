// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

#include <optional>
#include <vector>

namespace koravel {

class VirtualNode;
class VirtualStringTree;

// Which categories of the catalogue tree are open, and which node has the focus, so that a tree
// whose nodes were made anew opens as the user left it: after a category's children were rebuilt
// (a category added, an import), after the catalogue was read again (a restore, records put back
// from the recycle bin), and in the next run (WindowState keeps the open categories in the
// settings).
//
// A node is kept as its path of names with each one's position among its siblings, counted from
// a category (or from the top of the tree). Reopening goes down the positions and checks the
// names, so that it reads the nodes on the way and nothing else: a category of a million items
// opens as fast as it would by a click. Where a name no longer matches (a node came or went
// before it, or the catalogue was changed elsewhere) the siblings are searched for it, nearest to
// its old position first; a category that is gone stays closed.
class OpenBranches {
public:
    // The open categories below `top` (the whole tree when null), in tree order, each after the
    // one it is in, and the focused node when it is below `top`.
    static OpenBranches of(VirtualStringTree& tree, VirtualNode* top = nullptr);
    // Opens again below `top` what was open below it when taken.
    void reopen(VirtualStringTree& tree, VirtualNode* top = nullptr) const;
    // Focuses and selects the node below `top` that had the focus, as a click would (its change
    // is reported), opening the categories it is in. False when it is not found.
    bool refocus(VirtualStringTree& tree, VirtualNode* top = nullptr) const;

    // The open categories as texts of the settings ("0,3,1|藏品目录/瓷器/青花瓷"), and back.
    QStringList texts() const;
    static OpenBranches fromTexts(const QStringList& texts);

private:
    struct Place {
        std::vector<int> positions;
        QStringList names;
        // The last name is an item's: the focused node may be one.
        bool item = false;

        QString text() const;
        static Place parse(const QString& text);
    };

    static VirtualNode* find(VirtualStringTree& tree, VirtualNode* top, const Place& place, bool open);

    std::vector<Place> open_;
    std::optional<Place> focused_;
};

} // namespace koravel
