// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/tree/CollNodeData.h"

namespace koravel {

class VirtualNode;
class VirtualStringTree;

// The record of a node; filled by the time any handler reads it.
TCollNodeData* nodeData(VirtualStringTree& tree, VirtualNode* node);

// The category a command on the focused node works in: the focused node itself when it is a
// category, otherwise its parent. Null when nothing is focused and when that node is no category
// element: a top-level item has no parent, an item may hold items in a file written by hand,
// and text or a comment can hold nothing.
VirtualNode* TargetCategory(VirtualStringTree& tree);

// Rebuilds the child nodes of a category node from its element after the element's children
// changed. The rebuilt children come back collapsed; a focused or selected node among the old
// ones is gone without a change notification.
void RefreshCategoryNode(VirtualStringTree& tree, VirtualNode* category);

} // namespace koravel
