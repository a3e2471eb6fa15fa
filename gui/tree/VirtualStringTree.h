// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/application/ErrorGuard.h"
#include "gui/tree/MovePlace.h"
#include "gui/tree/VirtualNode.h"

#include <QIcon>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QTreeView>

#include <functional>

namespace koravel {

class VirtualTreeModel;

// A virtual string tree over QTreeView: the tree holds one record per node and asks its event
// handlers for everything else. Nodes are made only when their parent is first expanded and
// initialised (their record filled) only when first painted, expanded, selected or edited.
//
// The handlers the model calls (initialising a node, counting its children, its text and image)
// may run while the view paints: an exception from one of them is not shown from inside. The
// first one is kept, and shown in one error box once the event loop is back, however many nodes
// failed meanwhile. The rows then shown failing again as they are painted again is no news: the
// next box comes once rows have come or gone.
//
// Focus and selection are distinct: the focused node is the view's current index, the selection
// its selection model (single selection). Selecting from code leaves the focus where it is; an
// in-place edit moves the focus to its node first. Otherwise the focus moves only by a click,
// which also selects and reports the node, or by a key; never by the tree gaining focus.
class VirtualStringTree : public QTreeView {
    Q_OBJECT
public:
    // Expand-all ("*") stops once this many nodes have come into view: more than a person looks
    // through, and few enough for the view's layout, which recurses once per open level.
    static constexpr int expandAllLimit = 10'000;

    explicit VirtualStringTree(QWidget* parent = nullptr);
    ~VirtualStringTree() override;

    // Event handlers, set by the window that owns the tree. The tree asks OnGetNodeDataSize once,
    // before it makes its first node.
    std::function<void(NodeDataType& dataType)> OnGetNodeDataSize;
    std::function<void(VirtualNode* parentNode, VirtualNode* node)> OnInitNode;
    std::function<void(VirtualNode* node, int& childCount)> OnInitChildren;
    std::function<void(VirtualNode* node, int column, QString& cellText)> OnGetText;
    std::function<void(VirtualNode* node, int column, bool& ghosted, int& imageIndex)> OnGetImageIndex;
    std::function<void(VirtualNode* node, int column, bool& allowed)> OnEditing;
    std::function<void(VirtualNode* node, int column, const QString& newText)> OnNewText;
    // A selection change: the node whose selection changed, or null when the old one was cleared.
    std::function<void(VirtualNode* node)> OnChange;
    // Expand-all stopped at expandAllLimit nodes with more left to open.
    std::function<void(int limit)> OnExpandAllStopped;
    // Dragging the selected node over a place: whether it may be dropped there. With this set,
    // nodes can be dragged; a drop over a place allowed runs OnDragDrop once the drag is over.
    // The view itself moves nothing.
    std::function<bool(VirtualNode* node, VirtualNode* target, MovePlace place)> OnDragOver;
    std::function<void(VirtualNode* node, VirtualNode* target, MovePlace place)> OnDragDrop;

    void setHeaderText(const QString& text);
    void setDefaultNodeHeight(int height);
    void setImages(const QList<QIcon>& images) { images_ = images; }
    // The context menu; null for none. Can be replaced at any time.
    void setPopupMenu(QMenu* menu) { popupMenu_ = menu; }
    QMenu* popupMenu() const { return popupMenu_; }

    // Replaces every top-level node by `count` new ones, initialised at once.
    void setRootNodeCount(int count);
    int rootNodeCount() const;
    VirtualNode* rootNode(int index) const;

    VirtualNode* focusedNode() const;
    VirtualNode* selectedNode() const;
    VirtualNode* nodeAt(const QPoint& viewportPosition) const;

    // Marks whether a node shows an expand button and counts its children when expanded.
    void setHasChildren(VirtualNode* node, bool hasChildren);
    // Expands or collapses a node. Asked from OnInitNode while the tree initialises the node of
    // its own accord (setRootNodeCount, initializeNode), the node opens once that is done; a node
    // initialised because the view paints it does not open from its initialisation.
    void setExpanded(VirtualNode* node, bool expanded);
    bool isExpanded(VirtualNode* node) const;
    // Expands the node and the nodes below it, in tree order, until expandAllLimit nodes have come
    // into view. Returns false when it stopped there with more left to open. Needs no recursion,
    // however deep the nodes nest.
    bool expandSubtree(VirtualNode* node);
    void deleteChildren(VirtualNode* node);
    // Selects a node from code: reports the old selection cleared (when there was one), then the
    // new one, at once. The focus does not move.
    void selectNode(VirtualNode* node);
    // Starts an in-place edit: moves the focus to the node, then asks OnEditing.
    bool editNode(VirtualNode* node, int column);
    // Fills the node's record if that has not happened yet.
    void initializeNode(VirtualNode* node);

    QModelIndex indexOfNode(VirtualNode* node) const;
    VirtualNode* nodeOfIndex(const QModelIndex& index) const;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // A row whose name is cut at the edge shows the whole name as its tooltip.
    bool viewportEvent(QEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ensureDataType();
    void onExpanded(const QModelIndex& index);
    void onCollapsed(const QModelIndex& index);
    void report(VirtualNode* node);
    bool isInSubtree(const QModelIndex& index, VirtualNode* ancestor) const;
    // Runs a handler for the model; see the class comment.
    template <typename Handler> void recordFailure(Handler&& handler);
    void showRecordedFailure();
    // The place under the cursor of a drag, once the view has placed its drop indicator; false
    // where nothing can be dropped.
    bool dropPlace(const QDropEvent* event, VirtualNode*& target, MovePlace& place) const;

    VirtualTreeModel* model_;
    QList<QIcon> images_;
    QPointer<QMenu> popupMenu_;
    bool dataTypeAsked_ = false;
    bool expandingFromCode_ = false;
    bool initializingForTree_ = false;
    VirtualNode* expandWhenInitialized_ = nullptr;
    // The first failure of a handler since the last error box; empty when there was none.
    QString failure_;
    // A box was shown, and the rows have not changed since.
    bool failureShown_ = false;
    // Counts selection changes, so that a click can tell whether it changed the selection.
    int selectionChanges_ = 0;
    QPersistentModelIndex hot_;
    // The node being dragged, while a drag started here lasts.
    VirtualNode* dragged_ = nullptr;
};

template <typename Handler> void VirtualStringTree::recordFailure(Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        if (failureShown_ || !failure_.isEmpty())
            return;
        failure_ = currentExceptionMessage();
        QMetaObject::invokeMethod(this, &VirtualStringTree::showRecordedFailure, Qt::QueuedConnection);
    }
}

} // namespace koravel
