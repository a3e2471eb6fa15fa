// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/main/TreeKeys.h"

#include "gui/application/ErrorGuard.h"
#include "gui/tree/CatalogueTree.h"
#include "gui/tree/VirtualStringTree.h"

#include <QKeySequence>
#include <QShortcut>

#include <memory>

namespace koravel {
namespace {

// Binds Delete, Return, Enter and the double click on the tree to the caller's commands. The
// focused node's kind is looked up when the key or click arrives, and it decides which command
// runs, if any. The shortcuts and connections belong to the tree and share one copy of the
// commands.
enum class Focused { Nothing, Category, Item };

Focused focusedKind(VirtualStringTree& tree) {
    VirtualNode* node = tree.focusedNode();
    if (node == nullptr)
        return Focused::Nothing;
    // Whatever is not a category counts as an item here.
    return nodeData(tree, node)->NodeKind == ElementKind::Category ? Focused::Category : Focused::Item;
}

void onKey(VirtualStringTree& tree, const QKeySequence& key, std::function<void()> handler) {
    auto* shortcut = new QShortcut(key, &tree);
    // Only while the tree itself has the focus: an in-place edit keeps its own keys.
    shortcut->setContext(Qt::WidgetShortcut);
    QObject::connect(shortcut, &QShortcut::activated, &tree,
                     [handler = std::move(handler)] { guard(handler); });
}

} // namespace

void TreeKeys::install(VirtualStringTree& tree, Commands commands) {
    // The handlers outlive this call, so they hold the commands together through a shared pointer.
    auto shared = std::make_shared<Commands>(std::move(commands));
    onKey(tree, QKeySequence(Qt::Key_Delete), [&tree, shared] {
        switch (focusedKind(tree)) {
        case Focused::Category:
            shared->deleteCategory();
            break;
        case Focused::Item:
            shared->deleteItem();
            break;
        case Focused::Nothing:
            break;
        }
    });
    const auto editFocusedItem = [&tree, shared] {
        if (focusedKind(tree) == Focused::Item)
            shared->editItem();
    };
    // Return is the main key and Enter the one on the number pad; Qt tells them apart.
    onKey(tree, QKeySequence(Qt::Key_Return), editFocusedItem);
    onKey(tree, QKeySequence(Qt::Key_Enter), editFocusedItem);
    QObject::connect(&tree, &QAbstractItemView::doubleClicked, &tree,
                     [&tree, editFocusedItem](const QModelIndex& index) {
                         // editItem works on the focused node, so a double click elsewhere must
                         // not start it.
                         if (tree.nodeOfIndex(index) == tree.focusedNode())
                             guard(editFocusedItem);
                     });
}

} // namespace koravel
