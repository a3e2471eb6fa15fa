// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace koravel {

class VirtualNode;
class VirtualStringTree;

// How a node of a tree of the catalogue shows (the main window's and the picture picker's): its
// name in the first column, beside an open or closed folder for a category, a sheet for an item.
void CatalogueNodeText(VirtualNode* node, int column, QString& text);
void CatalogueNodeImage(const VirtualStringTree& tree, VirtualNode* node, int column, int& index);

} // namespace koravel
