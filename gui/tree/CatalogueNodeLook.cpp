// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/tree/CatalogueNodeLook.h"

#include "gui/application/Artwork.h"
#include "gui/tree/CollNodeData.h"
#include "gui/tree/VirtualNode.h"
#include "gui/tree/VirtualStringTree.h"

namespace koravel {

// Columns other than the first leave `text` as the caller set it.
void CatalogueNodeText(VirtualNode* node, int column, QString& text) {
    if (column == 0)
        text = node->dataAs<TCollNodeData>()->Name;
}

// Only categories get a folder; any other kind of node, text and comments included, gets the
// sheet. Other columns leave `index` untouched.
void CatalogueNodeImage(const VirtualStringTree& tree, VirtualNode* node, int column, int& index) {
    if (column != 0)
        return;
    if (node->dataAs<TCollNodeData>()->NodeKind == ElementKind::Category)
        index = tree.isExpanded(node) ? Artwork::OpenFolder : Artwork::ClosedFolder;
    else
        index = Artwork::ItemSheet;
}

} // namespace koravel
