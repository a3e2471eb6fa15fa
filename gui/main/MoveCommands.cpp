// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/main/MoveCommands.h"

#include "core/store/CollectionStore.h"
#include "gui/application/ErrorGuard.h"
#include "gui/application/MessageBox.h"
#include "gui/tree/CatalogueTree.h"
#include "gui/tree/CategoryPicker.h"
#include "gui/tree/VirtualStringTree.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>

namespace koravel {
namespace {

// How long the status bar says that a copy repeats its original's number, in milliseconds.
constexpr int copyNoteTime = 30000;

// The action belongs to `owner` and goes with it. `owner` is also the connection's context, so the
// handler isn't called once it is gone, and the handler runs through guard.
QAction* command(QWidget* owner, const char* name, const QString& caption, std::function<void()> handler) {
    auto* action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    QObject::connect(action, &QAction::triggered, owner, [handler = std::move(handler)] { guard(handler); });
    return action;
}

} // namespace

// The commands act on the tree's focused node through moves_. "移动到…" is one QAction standing in
// all three menus, so a change to its state shows in each of them.
MoveCommands::MoveCommands(VirtualStringTree& tree, CollectionStore& store, QWidget* owner,
                           const Menus& menus, CatalogueMoves::Host host)
    : tree_(tree), store_(store), owner_(owner), moves_(tree, store, std::move(host)) {
    QAction* moveTo = command(owner, "actionMoveTo", QStringLiteral("移动到…"), [this] { moveFocusedTo(); });
    QAction* copy =
        command(owner, "actionCopyItem", QStringLiteral("复制藏品"), [this] { copyFocusedItem(); });
    QAction* sort = command(owner, "actionSortByName", QStringLiteral("按名称排序"),
                            [this] { moves_.sortFocusedCategory(); });
    menus.category->addSeparator();
    menus.category->addActions({moveTo, sort});
    menus.item->addSeparator();
    menus.item->addActions({moveTo, copy});
    menus.edit->addActions({moveTo, copy, sort});

    tree.setDragEnabled(true);
    tree.setAcceptDrops(true);
    tree.setDropIndicatorShown(true);
    tree.setDragDropMode(QAbstractItemView::DragDrop);
    tree.setDefaultDropAction(Qt::MoveAction);
    // The tree asks canMove while a node is dragged and has move do the work on the drop. Both
    // handlers hold `this`, so the commands must live as long as the tree can call them.
    tree.OnDragOver = [this](VirtualNode* node, VirtualNode* target, MovePlace place) {
        return moves_.canMove(node, target, place);
    };
    tree.OnDragDrop = [this](VirtualNode* node, VirtualNode* target, MovePlace place) {
        moves_.move(node, target, place);
    };
}

// A result of 0 from moves_ means that no copy was made, so there is nothing to tell. The number
// is read back from the stored copy; without a number, or with an owner that is no QMainWindow,
// the note is left out.
void MoveCommands::copyFocusedItem() {
    const int copy = moves_.copyFocusedItem();
    if (copy == 0)
        return;
    const std::optional<ItemRecord> record = store_.readItem(copy);
    const QString number = record ? record->CPBH.trimmed() : QString();
    auto* window = qobject_cast<QMainWindow*>(owner_);
    if (number.isEmpty() || window == nullptr)
        return;
    window->statusBar()->showMessage(
        QStringLiteral("副本与原件的藏品编号相同（%1），请为副本改一个编号").arg(number), copyNoteTime);
}

void MoveCommands::moveFocusedTo() {
    VirtualNode* focused = tree_.focusedNode();
    if (focused == nullptr || tree_.rootNodeCount() == 0)
        return;
    // A node without a parent is the catalogue's root, which has no category it could go into.
    if (focused->parent() == nullptr) {
        MessageBox::message(QStringLiteral("抱歉，不可以移动根目录"));
        return;
    }
    CategoryPicker picker(nodeData(tree_, tree_.rootNode(0))->Element, nodeData(tree_, focused)->Element,
                          owner_);
    if (picker.exec() != QDialog::Accepted)
        return;
    const std::optional<XmlNode> category = picker.chosen();
    if (!category)
        return;
    // The element is taken before nodeOf looks up the target: it identifies the moving node even
    // if `focused` no longer points to it, so `focused` must not be used below.
    const XmlNode moving = nodeData(tree_, focused)->Element;
    VirtualNode* target = moves_.nodeOf(*category);
    // Opening the way to the category may have rebuilt the focused node: it is found again.
    VirtualNode* node = moves_.nodeOf(moving);
    if (target != nullptr && node != nullptr)
        moves_.move(node, target, MovePlace::Into);
}

} // namespace koravel
