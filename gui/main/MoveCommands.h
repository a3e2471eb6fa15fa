// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/tree/CatalogueMoves.h"

class QAction;
class QMenu;
class QWidget;

namespace koravel {

// The main window's commands that move things in the catalogue: dragging a node in the tree,
// "移动到…" (in both context menus and the edit menu), "复制藏品" for an item and "按名称排序" for
// a category. `owner` is the main window, whose status bar tells what a copy repeats.
class MoveCommands {
public:
    struct Menus {
        QMenu* category;
        QMenu* item;
        QMenu* edit;
    };

    MoveCommands(VirtualStringTree& tree, CollectionStore& store, QWidget* owner, const Menus& menus,
                 CatalogueMoves::Host host);

    CatalogueMoves& moves() { return moves_; }

    // Asks for a category with the category picker and moves the focused node into it.
    void moveFocusedTo();
    // Copies the focused item; the copy has the original's 藏品编号, which the status bar says
    // without holding the user up.
    void copyFocusedItem();

private:
    VirtualStringTree& tree_;
    CollectionStore& store_;
    QWidget* owner_;
    CatalogueMoves moves_;
};

} // namespace koravel
