// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/tree/VirtualNode.h"

#include <QAbstractItemModel>

#include <functional>

namespace koravel {

// The item model behind VirtualStringTree: a tree of VirtualNode whose nodes are made only when
// the view fetches their parent's children (canFetchMore and fetchMore, as a view does when it
// expands a node), and whose records are filled only when a node is first needed. Every question
// about a node's looks goes to the tree's event handlers.
class VirtualTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    struct Handlers {
        std::function<void(VirtualNode* node)> initNode;
        std::function<int(VirtualNode* node)> countChildren;
        std::function<QString(VirtualNode* node, int column)> text;
        std::function<QVariant(VirtualNode* node, int column)> image;
        std::function<void(VirtualNode* node, int column, const QString& text)> newText;
    };

    explicit VirtualTreeModel(QObject* parent = nullptr);
    ~VirtualTreeModel() override;

    void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }
    void setNodeDataType(const NodeDataType& type) { dataType_ = type; }
    void setHeaderText(const QString& text) { headerText_ = text; }

    // Replaces every top-level node by `count` new ones.
    void setRootNodeCount(int count);
    int rootNodeCount() const { return root_.childCount(); }
    VirtualNode* rootNode(int index) const { return root_.child(index); }

    // Fills the node's record once; further calls do nothing.
    void ensureInitialized(VirtualNode* node) const;
    bool isInitializing() const { return initializing_; }
    // Counts and makes the children of a node marked as having children, once. A count of 0
    // removes the mark. Returns the number of children the node has afterwards.
    int ensureChildren(VirtualNode* node);
    // Whether ensureChildren() has work to do: the node is not initialised yet, or it is marked as
    // having children that are not counted yet.
    bool childrenToFetch(VirtualNode* node) const;
    // Deletes all children of a node with their records.
    void deleteChildren(VirtualNode* node);

    void setHasChildrenMark(VirtualNode* node, bool mark);
    void nodeChanged(VirtualNode* node);

    VirtualNode* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(VirtualNode* node) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Dragged nodes are moved, never copied; the view hands the moves to its owner.
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void makeChildren(VirtualNode* node, int count);
    void destroyChildren(VirtualNode* node);

    Handlers handlers_;
    NodeDataType dataType_;
    QString headerText_;
    mutable bool initializing_ = false;
    // The invisible parent of the top-level nodes.
    VirtualNode root_;
};

} // namespace koravel
