// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/tree/CategoryCommands.h"

#include "core/backup/CatalogueItems.h"
#include "gui/application/MessageBox.h"
#include "gui/tree/CatalogueTree.h"
#include "gui/tree/VirtualStringTree.h"

namespace koravel {

void CategoryCommands::addCategory() {
    VirtualNode* category = TargetCategory(tree_);
    if (category == nullptr)
        return;
    // The new element goes in first, which is why firstChild() finds its node after the refresh.
    nodeData(tree_, category)
        ->Element.prependElement(CatalogueElement::categoryTag())
        .setAttribute(CatalogueElement::nameAttribute(), QStringLiteral("新建分类"));
    RefreshCategoryNode(tree_, category);
    VirtualNode* added = category->firstChild();
    tree_.selectNode(added);
    // With an item focused before, the refresh took its node and the focus with it: no edit then.
    if (tree_.focusedNode() != nullptr)
        tree_.editNode(added, 0);
    host_.showFocusedNode();
    host_.saveCatalogue();
}

void CategoryCommands::renameCategory() {
    if (VirtualNode* focused = tree_.focusedNode())
        tree_.editNode(focused, 0);
}

// The name is kept twice: the element's is what gets saved, and the record's is what the tree
// draws. Setting both avoids a refresh.
void CategoryCommands::commitRename(VirtualNode* node, const QString& name) {
    TCollNodeData* data = nodeData(tree_, node);
    data->Element.setAttribute(CatalogueElement::nameAttribute(), name);
    data->Name = name;
    host_.saveCatalogue();
}

void CategoryCommands::deleteCategory() {
    VirtualNode* focused = tree_.focusedNode();
    if (focused == nullptr || nodeData(tree_, focused)->NodeKind != ElementKind::Category)
        return;
    // This also guarantees that the parent used further down is not null.
    if (focused->level() == 0) {
        MessageBox::message(QStringLiteral("抱歉，不可以删除根目录"));
        return;
    }
    // The warning, then which category it is and what becomes of its items: their
    // records stay, and the recycle bin puts them back.
    QString question =
        QStringLiteral(
            "删除分类后该分类下所有的藏品已经分类都无法恢复！\n\r您依然确定删除该分类吗?\n分类：%1")
            .arg(NodePath(tree_, focused));
    // Counted before the question is asked, so the part about the recycle bin appears only when
    // the category holds items.
    const std::size_t items = CatalogueItems::named(nodeData(tree_, focused)->Element).size();
    if (items > 0)
        question += QStringLiteral("\n分类本身不能恢复；其中的 %1 件藏品会移到回收站（查看 › 回收站），"
                                   "可以从那里恢复到目录中。")
                        .arg(items);
    if (MessageBox::ask(MessageBox::Kind::Warning, question, MessageBox::Answer::No) !=
        MessageBox::Answer::Yes)
        return;
    // The handler is optional, and it has to run while the element is still in the document, with
    // its items under it.
    if (host_.deleting)
        host_.deleting(nodeData(tree_, focused)->Element);
    // The parent and the index are read while the focused node exists; the refresh deletes it.
    VirtualNode* parent = focused->parent();
    nodeData(tree_, parent)->Element.removeChild(focused->index());
    RefreshCategoryNode(tree_, parent);
    // Runs after the refresh, so that the viewer no longer follows the deleted node.
    host_.showFocusedNode();
    host_.saveCatalogue();
}

} // namespace koravel
