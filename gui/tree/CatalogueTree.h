// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/tree/CollNodeData.h"

namespace koravel {

class VirtualNode;
class VirtualStringTree;

// Fills the record of a node of a tree that shows the catalogue under `topLevel`, the element of
// its one top-level node: the node stands for its parent's element's child at its position. The
// top-level node opens once initialised; a node with child elements shows an expand button.
void InitCatalogueNode(VirtualStringTree& tree, const XmlNode& topLevel, VirtualNode* parent,
                       VirtualNode* node);
// The number of child nodes of an initialised node of such a tree: one per child element.
int CatalogueChildCount(VirtualNode* node);

// The record of a node; filled by the time any handler reads it.
TCollNodeData* nodeData(VirtualStringTree& tree, VirtualNode* node);

// The names of the node and of the categories above it, from the top, as a category path
// ("藏品目录/瓷器/粉彩盘"): what tells a node apart from others of its name.
QString NodePath(VirtualStringTree& tree, VirtualNode* node);

// The category a command on the focused node works in: the focused node itself when it is a
// category, otherwise its parent. Null when nothing is focused and when that node is no category
// element: a top-level item has no parent, an item may hold items in a file written by hand,
// and text or a comment can hold nothing.
VirtualNode* TargetCategory(VirtualStringTree& tree);

// Rebuilds the child nodes of a category node from its element after the element's children
// changed. The categories below it that were open open again (OpenBranches); a focused or
// selected node among the old ones is gone without a change notification.
void RefreshCategoryNode(VirtualStringTree& tree, VirtualNode* category);

} // namespace koravel
