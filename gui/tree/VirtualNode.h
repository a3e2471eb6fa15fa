// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <memory>

namespace koravel {

class VirtualTreeModel;

// How a tree keeps the record of each node: its size, and how to make and end one in place.
// Records are made zero-initialised when their node is created and ended with the node.
struct NodeDataType {
    std::size_t size = 0;
    std::size_t alignment = alignof(std::max_align_t);
    void (*construct)(void*) = nullptr;
    void (*destroy)(void*) = nullptr;

    template <typename Record> static NodeDataType of() {
        return {sizeof(Record), alignof(Record), [](void* place) { new (place) Record{}; },
                [](void* place) { static_cast<Record*>(place)->~Record(); }};
    }
};

// A node of a VirtualStringTree. Nodes are made in blocks, all the children of one node at once,
// when the view first fetches its parent's children; they live until their parent's children are
// deleted.
class VirtualNode {
public:
    VirtualNode() = default;
    ~VirtualNode();
    VirtualNode(const VirtualNode&) = delete;
    VirtualNode& operator=(const VirtualNode&) = delete;

    // Null for a top-level node.
    VirtualNode* parent() const { return parent_; }
    // Position among its siblings, from 0.
    int index() const { return index_; }
    // 0 for a top-level node.
    int level() const;

    int childCount() const { return childCount_; }
    VirtualNode* child(int index) const;
    VirtualNode* firstChild() const { return child(0); }
    VirtualNode* lastChild() const { return child(childCount_ - 1); }

    bool isInitialized() const { return initialized_; }
    bool hasChildrenMark() const { return hasChildren_; }

    void* data() const { return record_; }
    template <typename Record> Record* dataAs() const { return static_cast<Record*>(record_); }

private:
    friend class VirtualTreeModel;
    friend class VirtualStringTree;

    VirtualNode* parent_ = nullptr;
    int index_ = 0;
    void* record_ = nullptr;
    bool initialized_ = false;
    bool hasChildren_ = false;
    bool childrenCounted_ = false;

    // All children and their records live in two blocks owned by the parent.
    std::unique_ptr<VirtualNode[]> children_;
    std::unique_ptr<std::byte[]> records_;
    int childCount_ = 0;
    const NodeDataType* dataType_ = nullptr;
};

} // namespace koravel
