// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/tree/VirtualTreeModel.h"

#include <cstring>

namespace koravel {

// Serves a tree of nodes to the view and builds it one level at a time. Siblings share one node
// array and one block of records, so they are made and freed together, and a valid index carries
// its node's address. A fetch goes through ensureChildren(), which fills the node, asks a handler
// for the count and inserts the rows. The data type has to be set before the first nodes are made,
// since their records are laid out from it.
VirtualTreeModel::VirtualTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

VirtualTreeModel::~VirtualTreeModel() = default;

// A full reset, because the node addresses held in existing indexes all become invalid. A count of
// 0 or less leaves the tree empty.
void VirtualTreeModel::setRootNodeCount(int count) {
    beginResetModel();
    destroyChildren(&root_);
    makeChildren(&root_, count);
    endResetModel();
}

void VirtualTreeModel::makeChildren(VirtualNode* node, int count) {
    if (count <= 0)
        return;
    const std::size_t alignment = std::max<std::size_t>(dataType_.alignment, 1);
    // Rounds the record size up to a multiple of the alignment, so that each record starts at an
    // aligned offset: size 12 with alignment 8 gives (12 + 7) / 8 * 8 = 16. A size of 0 counts as
    // 1, which keeps record addresses distinct.
    const std::size_t stride =
        (std::max<std::size_t>(dataType_.size, 1) + alignment - 1) / alignment * alignment;
    const auto n = static_cast<std::size_t>(count);
    node->children_ = std::make_unique<VirtualNode[]>(n);
    node->records_ = std::make_unique<std::byte[]>(n * stride);
    std::memset(node->records_.get(), 0, n * stride);
    // Points at the model's own type, not a copy: destroyChildren() reads destroy through it, so
    // the type must not change while these records exist.
    node->dataType_ = &dataType_;
    node->childCount_ = count;
    for (std::size_t i = 0; i < n; ++i) {
        VirtualNode& child = node->children_[i];
        // Top-level nodes get no parent, so parent() yields an invalid index for them and root_
        // stays hidden from the view.
        child.parent_ = node == &root_ ? nullptr : node;
        child.index_ = static_cast<int>(i);
        child.record_ = node->records_.get() + i * stride;
        if (dataType_.construct != nullptr)
            dataType_.construct(child.record_);
    }
}

void VirtualTreeModel::destroyChildren(VirtualNode* node) {
    if (node->dataType_ != nullptr && node->dataType_->destroy != nullptr) {
        for (int i = 0; i < node->childCount_; ++i)
            node->dataType_->destroy(node->children_[static_cast<std::size_t>(i)].record_);
    }
    node->children_.reset();
    node->records_.reset();
    node->childCount_ = 0;
    node->dataType_ = nullptr;
}

void VirtualTreeModel::ensureInitialized(VirtualNode* node) const {
    if (node == nullptr || node->initialized_)
        return;
    // Marked first: a handler that reads the node again must not start a second initialisation.
    node->initialized_ = true;
    initializing_ = true;
    if (handlers_.initNode)
        handlers_.initNode(node);
    initializing_ = false;
}

bool VirtualTreeModel::childrenToFetch(VirtualNode* node) const {
    return !node->initialized_ || (node->hasChildren_ && !node->childrenCounted_);
}

int VirtualTreeModel::ensureChildren(VirtualNode* node) {
    ensureInitialized(node);
    if (node->childrenCounted_ || !node->hasChildren_)
        return node->childCount_;
    // Set before the handler runs, so that a fetch made from inside it returns at once instead of
    // counting again.
    node->childrenCounted_ = true;
    const int count = handlers_.countChildren ? handlers_.countChildren(node) : 0;
    if (count <= 0) {
        // This also clears childrenCounted_, so a node marked again later is counted anew.
        setHasChildrenMark(node, false);
        return 0;
    }
    beginInsertRows(indexOf(node), 0, count - 1);
    makeChildren(node, count);
    endInsertRows();
    return count;
}

void VirtualTreeModel::deleteChildren(VirtualNode* node) {
    if (node->childCount_ > 0) {
        beginRemoveRows(indexOf(node), 0, node->childCount_ - 1);
        destroyChildren(node);
        endRemoveRows();
    }
    // The mark is left alone, so a marked node can be expanded again and its children counted
    // afresh.
    node->childrenCounted_ = false;
}

void VirtualTreeModel::setHasChildrenMark(VirtualNode* node, bool mark) {
    if (node->hasChildren_ == mark)
        return;
    node->hasChildren_ = mark;
    if (!mark)
        node->childrenCounted_ = false;
    // No signal while a node is being filled: that can happen inside data(), which reads the node
    // right afterwards.
    if (!initializing_)
        nodeChanged(node);
}

void VirtualTreeModel::nodeChanged(VirtualNode* node) {
    const QModelIndex index = indexOf(node);
    if (index.isValid())
        emit dataChanged(index, index);
}

VirtualNode* VirtualTreeModel::nodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<VirtualNode*>(index.internalPointer()) : nullptr;
}

QModelIndex VirtualTreeModel::indexOf(VirtualNode* node) const {
    if (node == nullptr || node == &root_)
        return {};
    return createIndex(node->index_, 0, node);
}

QModelIndex VirtualTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const VirtualNode* owner = parent.isValid() ? nodeOf(parent) : &root_;
    VirtualNode* node = owner->child(row);
    if (node == nullptr || column != 0)
        return {};
    return createIndex(row, column, node);
}

QModelIndex VirtualTreeModel::parent(const QModelIndex& child) const {
    const VirtualNode* node = nodeOf(child);
    return node == nullptr ? QModelIndex() : indexOf(node->parent_);
}

int VirtualTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0)
        return 0;
    // A marked node not yet fetched has 0 rows here while hasChildren() says true, which lets the
    // view offer to expand it and fetch on demand.
    const VirtualNode* owner = parent.isValid() ? nodeOf(parent) : &root_;
    return owner->childCount_;
}

int VirtualTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

bool VirtualTreeModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid())
        return root_.childCount_ > 0;
    VirtualNode* node = nodeOf(parent);
    // The view asks this of every row it lays out; a node not initialised yet is taken to have
    // children until it is, so that laying out a category of many items reads none of them.
    if (!node->initialized_)
        return true;
    return node->childCount_ > 0 || (node->hasChildren_ && !node->childrenCounted_);
}

bool VirtualTreeModel::canFetchMore(const QModelIndex& parent) const {
    // The invalid root index gives null, so top-level nodes are never fetched; they come from
    // setRootNodeCount() alone.
    VirtualNode* node = nodeOf(parent);
    return node != nullptr && childrenToFetch(node);
}

void VirtualTreeModel::fetchMore(const QModelIndex& parent) {
    if (VirtualNode* node = nodeOf(parent))
        ensureChildren(node);
}

QVariant VirtualTreeModel::data(const QModelIndex& index, int role) const {
    VirtualNode* node = nodeOf(index);
    if (node == nullptr)
        return {};
    // Comes before the switch, so a request for any role fills the record, even one answered with
    // nothing.
    ensureInitialized(node);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return handlers_.text ? handlers_.text(node, index.column()) : QString();
    case Qt::DecorationRole:
        return handlers_.image ? handlers_.image(node, index.column()) : QVariant();
    default:
        return {};
    }
}

bool VirtualTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    VirtualNode* node = nodeOf(index);
    if (node == nullptr || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    // Unchanged text never reaches the handler. Changed text is not kept here either: dataChanged
    // makes the view ask the text handler again, so the row shows whatever that handler now
    // returns.
    if (text == data(index, Qt::EditRole).toString())
        return false;
    if (handlers_.newText)
        handlers_.newText(node, index.column(), text);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags VirtualTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
           Qt::ItemIsDropEnabled;
}

QVariant VirtualTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return headerText_;
    return {};
}

} // namespace koravel
