// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/tree/VirtualNode.h"

namespace koravel {

// Ends the children's records before their storage goes: records_ is raw bytes, so freeing it runs
// no record destructors, and children_ is still intact while this body runs.
VirtualNode::~VirtualNode() {
    if (dataType_ == nullptr || dataType_->destroy == nullptr)
        return;
    for (int i = 0; i < childCount_; ++i)
        dataType_->destroy(children_[static_cast<std::size_t>(i)].record_);
}

int VirtualNode::level() const {
    int level = 0;
    for (const VirtualNode* up = parent_; up != nullptr; up = up->parent_)
        ++level;
    return level;
}

VirtualNode* VirtualNode::child(int index) const {
    // Also covers lastChild() of a childless node, which asks for index -1 and gets null.
    if (index < 0 || index >= childCount_)
        return nullptr;
    return &children_[static_cast<std::size_t>(index)];
}

} // namespace koravel
