// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/tree/VirtualStringTree.h"

#include "gui/application/ErrorGuard.h"
#include "gui/tree/VirtualTreeModel.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <vector>

namespace koravel {
namespace {

// Gives every row the tree's node height.
class NodeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int height = 0;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (height > 0)
            size.setHeight(height);
        return size;
    }
};

} // namespace

VirtualStringTree::VirtualStringTree(QWidget* parent)
    : QTreeView(parent), model_(new VirtualTreeModel(this)) {
    // The model calls these while the view paints or lays out, too: a failure there is kept for
    // one error box once the view is done (recordFailure), never shown from inside.
    VirtualTreeModel::Handlers handlers;
    handlers.initNode = [this](VirtualNode* node) {
        recordFailure([&] {
            if (OnInitNode)
                OnInitNode(node->parent(), node);
        });
        // Only the tree's own calls open a node that asked for it (initializeNode).
        if (!initializingForTree_)
            expandWhenInitialized_ = nullptr;
    };
    handlers.countChildren = [this](VirtualNode* node) {
        int count = node->childCount();
        recordFailure([&] {
            if (OnInitChildren)
                OnInitChildren(node, count);
        });
        return count;
    };
    handlers.text = [this](VirtualNode* node, int column) {
        QString text;
        recordFailure([&] {
            if (OnGetText)
                OnGetText(node, column, text);
        });
        return text;
    };
    handlers.image = [this](VirtualNode* node, int column) -> QVariant {
        int imageIndex = -1;
        bool ghosted = false;
        recordFailure([&] {
            if (OnGetImageIndex)
                OnGetImageIndex(node, column, ghosted, imageIndex);
        });
        if (imageIndex < 0 || imageIndex >= images_.size())
            return {};
        return images_.at(imageIndex);
    };
    // A rename is committed by the user, outside any painting.
    handlers.newText = [this](VirtualNode* node, int column, const QString& text) {
        guard([&] {
            if (OnNewText)
                OnNewText(node, column, text);
        });
    };
    model_->setHandlers(std::move(handlers));
    setModel(model_);

    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setExpandsOnDoubleClick(true);
    setRootIsDecorated(true);
    setAllColumnsShowFocus(true);
    setMouseTracking(true);

    const auto rowsChanged = [this] { failureShown_ = false; };
    connect(model_, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(model_, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(this, &QTreeView::expanded, this, &VirtualStringTree::onExpanded);
    connect(this, &QTreeView::collapsed, this, &VirtualStringTree::onCollapsed);
}

VirtualStringTree::~VirtualStringTree() = default;

void VirtualStringTree::setHeaderText(const QString& text) {
    model_->setHeaderText(text);
}

void VirtualStringTree::setDefaultNodeHeight(int height) {
    auto* delegate = new NodeDelegate(this);
    delegate->height = height;
    setItemDelegate(delegate);
}

void VirtualStringTree::ensureDataType() {
    if (dataTypeAsked_)
        return;
    dataTypeAsked_ = true;
    NodeDataType type;
    if (OnGetNodeDataSize)
        OnGetNodeDataSize(type);
    model_->setNodeDataType(type);
}

void VirtualStringTree::setRootNodeCount(int count) {
    ensureDataType();
    {
        QSignalBlocker quiet(selectionModel());
        model_->setRootNodeCount(count);
    }
    for (int i = 0; i < model_->rootNodeCount(); ++i)
        initializeNode(model_->rootNode(i));
}

int VirtualStringTree::rootNodeCount() const {
    return model_->rootNodeCount();
}

VirtualNode* VirtualStringTree::rootNode(int index) const {
    return model_->rootNode(index);
}

VirtualNode* VirtualStringTree::focusedNode() const {
    return nodeOfIndex(currentIndex());
}

VirtualNode* VirtualStringTree::selectedNode() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : nodeOfIndex(rows.first());
}

VirtualNode* VirtualStringTree::nodeAt(const QPoint& viewportPosition) const {
    return nodeOfIndex(indexAt(viewportPosition));
}

void VirtualStringTree::setHasChildren(VirtualNode* node, bool hasChildren) {
    model_->setHasChildrenMark(node, hasChildren);
}

void VirtualStringTree::setExpanded(VirtualNode* node, bool expanded) {
    if (!expanded) {
        collapse(indexOfNode(node));
        return;
    }
    // Asked while the node is initialised: it opens once that is done.
    if (model_->isInitializing()) {
        expandWhenInitialized_ = node;
        return;
    }
    initializeNode(node);
    // A node marked as having children opens only when it really has some; one without the
    // mark opens empty, as the root of a new catalogue does.
    if (node->hasChildrenMark() && model_->ensureChildren(node) == 0)
        return;
    expandingFromCode_ = true;
    expand(indexOfNode(node));
    expandingFromCode_ = false;
}

bool VirtualStringTree::isExpanded(VirtualNode* node) const {
    return QTreeView::isExpanded(indexOfNode(node));
}

bool VirtualStringTree::expandSubtree(VirtualNode* node) {
    // The view lays out once, when this is done, rather than after every node it opens.
    scheduleDelayedItemsLayout();
    int shown = 0;
    std::vector<VirtualNode*> pending{node};
    while (!pending.empty()) {
        VirtualNode* next = pending.back();
        pending.pop_back();
        initializeNode(next);
        if (!next->hasChildrenMark() && next->childCount() == 0)
            continue;
        if (shown >= expandAllLimit)
            return false;
        setExpanded(next, true);
        shown += next->childCount();
        for (int i = next->childCount() - 1; i >= 0; --i)
            pending.push_back(next->child(i));
    }
    return true;
}

void VirtualStringTree::onExpanded(const QModelIndex& index) {
    VirtualNode* node = nodeOfIndex(index);
    if (node == nullptr)
        return;
    // The view fetches the children itself unless it lays out later; then they come now.
    if (model_->canFetchMore(index))
        model_->fetchMore(index);
    // The view offers to expand every node it has not seen initialised; one that turns out to
    // have no children stays collapsed.
    if (!expandingFromCode_ && node->childCount() == 0) {
        collapse(index);
        return;
    }
    // Its image is the open folder now.
    model_->nodeChanged(node);
}

void VirtualStringTree::onCollapsed(const QModelIndex& index) {
    if (VirtualNode* node = nodeOfIndex(index))
        model_->nodeChanged(node);
}

bool VirtualStringTree::isInSubtree(const QModelIndex& index, VirtualNode* ancestor) const {
    for (VirtualNode* up = nodeOfIndex(index); up != nullptr; up = up->parent())
        if (up->parent() == ancestor)
            return true;
    return false;
}

void VirtualStringTree::deleteChildren(VirtualNode* node) {
    QSignalBlocker quietSelection(selectionModel());
    if (isInSubtree(currentIndex(), node))
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (!rows.isEmpty() && isInSubtree(rows.first(), node))
        selectionModel()->clearSelection();
    const QModelIndex index = indexOfNode(node);
    collapse(index);
    model_->deleteChildren(node);
    viewport()->update();
}

void VirtualStringTree::selectNode(VirtualNode* node) {
    if (node == nullptr)
        return;
    initializeNode(node);
    const bool hadSelection = selectedNode() != nullptr;
    {
        QSignalBlocker quiet(selectionModel());
        selectionModel()->select(indexOfNode(node),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    viewport()->update();
    if (hadSelection)
        report(nullptr);
    report(node);
}

bool VirtualStringTree::editNode(VirtualNode* node, int column) {
    if (node == nullptr)
        return false;
    const QModelIndex index = model_->index(node->index(), column, indexOfNode(node->parent()));
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    return edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

bool VirtualStringTree::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    VirtualNode* node = nodeOfIndex(index);
    if (node == nullptr || (trigger & editTriggers()) == 0)
        return false;
    initializeNode(node);
    bool allowed = true;
    guard([&] {
        if (OnEditing)
            OnEditing(node, index.column(), allowed);
    });
    return allowed && QTreeView::edit(index, trigger, event);
}

void VirtualStringTree::initializeNode(VirtualNode* node) {
    if (node == nullptr || node->isInitialized())
        return;
    initializingForTree_ = true;
    model_->ensureInitialized(node);
    initializingForTree_ = false;
    if (expandWhenInitialized_ == node) {
        expandWhenInitialized_ = nullptr;
        setExpanded(node, true);
    }
}

void VirtualStringTree::showRecordedFailure() {
    const QString failure = std::exchange(failure_, QString());
    if (failure.isEmpty())
        return;
    failureShown_ = true;
    showErrorBox(failure);
}

void VirtualStringTree::focusInEvent(QFocusEvent* event) {
    const bool hadFocusedNode = currentIndex().isValid();
    QTreeView::focusInEvent(event);
    // Qt makes the first row current when the view gains focus without one (by Tab, a menu
    // closing, the window coming back to the front); every command would then act on the root.
    if (!hadFocusedNode && currentIndex().isValid())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

bool VirtualStringTree::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QTreeView::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QRect shown = visualRect(index).intersected(viewport()->rect());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    const bool cut =
        index.isValid() && itemDelegateForIndex(index)->sizeHint(option, index).width() > shown.width();
    if (cut)
        QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), viewport(), shown);
    else
        QToolTip::hideText();
    return true;
}

void VirtualStringTree::startDrag(Qt::DropActions supportedActions) {
    dragged_ = selectedNode();
    if (dragged_ == nullptr || !OnDragOver)
        return;
    QTreeView::startDrag(supportedActions);
    dragged_ = nullptr;
}

bool VirtualStringTree::dropPlace(const QDropEvent* event, VirtualNode*& target, MovePlace& place) const {
    target = nodeAt(event->position().toPoint());
    if (target == nullptr || dragged_ == nullptr)
        return false;
    switch (dropIndicatorPosition()) {
    case OnItem:
        place = MovePlace::Into;
        return true;
    case AboveItem:
        place = MovePlace::Before;
        return true;
    case BelowItem:
        place = MovePlace::After;
        return true;
    case OnViewport:
        break;
    }
    return false;
}

void VirtualStringTree::dragMoveEvent(QDragMoveEvent* event) {
    QTreeView::dragMoveEvent(event);
    VirtualNode* target = nullptr;
    MovePlace place = MovePlace::Into;
    bool allowed = false;
    guard([&] {
        allowed = dropPlace(event, target, place) && OnDragOver && OnDragOver(dragged_, target, place);
    });
    if (allowed) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void VirtualStringTree::dropEvent(QDropEvent* event) {
    VirtualNode* target = nullptr;
    MovePlace place = MovePlace::Into;
    bool allowed = false;
    guard([&] {
        allowed = dropPlace(event, target, place) && OnDragOver && OnDragOver(dragged_, target, place);
    });
    // The view never takes the rows out itself: the catalogue moves, and the tree follows it.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    setState(NoState);
    viewport()->update();
    if (!allowed)
        return;
    // Once the drag has ended, so that the nodes are rebuilt outside of it.
    QMetaObject::invokeMethod(
        this,
        [this, node = dragged_, target, place] {
            guard([&] {
                if (OnDragDrop)
                    OnDragDrop(node, target, place);
            });
        },
        Qt::QueuedConnection);
}

void VirtualStringTree::keyPressEvent(QKeyEvent* event) {
    // Qt's own expand-all opens everything below, however much, and its layout then recurses once
    // per open level: a deep catalogue overflowed the stack.
    if (event->key() == Qt::Key_Asterisk && itemsExpandable()) {
        VirtualNode* focused = focusedNode();
        if (focused != nullptr && !expandSubtree(focused)) {
            guard([&] {
                if (OnExpandAllStopped)
                    OnExpandAllStopped(expandAllLimit);
            });
        }
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void VirtualStringTree::mousePressEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    const QPersistentModelIndex pressed = indexAt(position);
    const int changesBefore = selectionChanges_;
    QTreeView::mousePressEvent(event);
    // A press on a node that is selected already changes no selection, so Qt reports nothing; the
    // node has become the focused one all the same, and the owner must hear of it. A press on the
    // expand button (outside the node's own rectangle) focuses nothing.
    if (pressed.isValid() && currentIndex() == pressed && changesBefore == selectionChanges_ &&
        visualRect(pressed).contains(position)) {
        QMetaObject::invokeMethod(
            this,
            [this, pressed] {
                if (pressed.isValid())
                    report(nodeOfIndex(pressed));
            },
            Qt::QueuedConnection);
    }
}

QItemSelectionModel::SelectionFlags VirtualStringTree::selectionCommand(const QModelIndex& index,
                                                                        const QEvent* event) const {
    // A click selects the node it focuses, Ctrl held or not: Qt would take Ctrl for a deselection.
    if (event != nullptr && event->type() == QEvent::MouseButtonPress && index.isValid())
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return QTreeView::selectionCommand(index, event);
}

void VirtualStringTree::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTreeView::selectionChanged(selected, deselected);
    ++selectionChanges_;
    // The view moves its current index after it changed the selection when the keyboard moves it,
    // so a change made by the user is reported once both have settled.
    const QPersistentModelIndex now =
        selected.indexes().isEmpty() ? QModelIndex() : selected.indexes().first();
    const bool cleared = !deselected.isEmpty();
    QMetaObject::invokeMethod(
        this,
        [this, now, cleared] {
            if (cleared)
                report(nullptr);
            if (now.isValid())
                report(nodeOfIndex(now));
        },
        Qt::QueuedConnection);
}

void VirtualStringTree::report(VirtualNode* node) {
    if (node != nullptr)
        initializeNode(node);
    guard([&] {
        if (OnChange)
            OnChange(node);
    });
}

void VirtualStringTree::contextMenuEvent(QContextMenuEvent* event) {
    // The right click has selected the node under the pointer; its change must reach the
    // owner before the menu, which follows the node's kind, is chosen.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    if (popupMenu_ != nullptr)
        popupMenu_->exec(event->globalPos());
}

void VirtualStringTree::mouseMoveEvent(QMouseEvent* event) {
    const QPersistentModelIndex hot = indexAt(event->position().toPoint());
    if (hot != hot_) {
        hot_ = hot;
        viewport()->update();
    }
    QTreeView::mouseMoveEvent(event);
}

void VirtualStringTree::leaveEvent(QEvent* event) {
    hot_ = QPersistentModelIndex();
    viewport()->update();
    QTreeView::leaveEvent(event);
}

void VirtualStringTree::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem row = option;
    if (index == hot_)
        row.font.setUnderline(true);
    QTreeView::drawRow(painter, row, index);
    painter->save();
    painter->setPen(QColor(224, 220, 208));
    painter->drawLine(option.rect.left(), option.rect.bottom(), option.rect.right(), option.rect.bottom());
    painter->restore();
}

void VirtualStringTree::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    // Dotted tree lines with plus and minus boxes, drawn the same on every platform style.
    painter->save();
    QPen dots(QColor(128, 128, 128), 1, Qt::DotLine);
    const int step = indentation();
    const int midY = rect.top() + rect.height() / 2;
    QModelIndex level = index;
    int column = rect.right() - step + 1;
    for (bool first = true; level.isValid(); level = level.parent(), column -= step, first = false) {
        const int midX = column + step / 2;
        const bool hasNext = level.row() + 1 < model()->rowCount(level.parent());
        painter->setPen(dots);
        if (first) {
            // Painting: the node's record only, nothing that would change the rows.
            model_->ensureInitialized(nodeOfIndex(level));
            painter->drawLine(midX, level.row() == 0 && !level.parent().isValid() ? midY : rect.top(), midX,
                              hasNext ? rect.bottom() : midY);
            painter->drawLine(midX, midY, column + step - 2, midY);
            if (model()->hasChildren(level)) {
                const QRect box(midX - 4, midY - 4, 9, 9);
                painter->setPen(QColor(128, 128, 128));
                painter->setBrush(Qt::white);
                painter->drawRect(box);
                painter->setPen(Qt::black);
                painter->drawLine(box.left() + 2, midY, box.right() - 2, midY);
                if (!QTreeView::isExpanded(level))
                    painter->drawLine(midX, box.top() + 2, midX, box.bottom() - 2);
            }
        } else if (hasNext) {
            painter->drawLine(midX, rect.top(), midX, rect.bottom());
        }
    }
    painter->restore();
}

QModelIndex VirtualStringTree::indexOfNode(VirtualNode* node) const {
    return model_->indexOf(node);
}

VirtualNode* VirtualStringTree::nodeOfIndex(const QModelIndex& index) const {
    return model_->nodeOf(index);
}

} // namespace koravel
