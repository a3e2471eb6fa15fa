// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/items/ItemEntries.h"

#include "core/catalogue/CatalogueElement.h"
#include "core/store/CollectionStore.h"
#include "gui/application/MessageBox.h"
#include "gui/application/ModalResult.h"
#include "gui/backup/DeletionNote.h"
#include "gui/items/ItemEditor.h"
#include "gui/tree/CatalogueTree.h"
#include "gui/tree/VirtualStringTree.h"

#include <QApplication>

#include <memory>

namespace koravel {
namespace {

bool isItem(VirtualStringTree& tree, VirtualNode* node) {
    return node != nullptr && nodeData(tree, node)->NodeKind == ElementKind::Item;
}

// The names of the categories from the root down to the one holding `element` (or `element`
// itself when it is a category), which decide what parts the editor offers to measure first.
QStringList categoryPath(XmlNode element) {
    if (CatalogueElement::kind(element) == ElementKind::Item)
        element = element.parent();
    QStringList path;
    for (; !element.isNull() && element.isElement(); element = element.parent())
        path.prepend(CatalogueElement::name(element));
    return path;
}

// The element of the tree's top-level node; the editor is modal, so the tree stays as it is while
// the editor's picture viewer is open.
std::function<XmlNode()> catalogueOf(VirtualStringTree& tree) {
    return
        [&tree] { return tree.rootNodeCount() == 0 ? XmlNode() : nodeData(tree, tree.rootNode(0))->Element; };
}

} // namespace

void ItemEntries::addItem() {
    if (TargetCategory(tree_) == nullptr) {
        MessageBox::message(QStringLiteral("请选择一个分类"));
        return;
    }
    auto editor =
        std::make_unique<ItemEditor>(store_, EditorMode::Add, 0, QStringLiteral("新增藏品"), owner_);
    editor->setCategoryPath(categoryPath(nodeData(tree_, TargetCategory(tree_))->Element));
    editor->setCatalogue(catalogueOf(tree_));
    if (editor->exec() == ModalResult::Ok) {
        VirtualNode* category = TargetCategory(tree_);
        XmlNode item = nodeData(tree_, category)->Element.appendElement(CatalogueElement::itemTag());
        item.setAttribute(CatalogueElement::nameAttribute(), editor->itemName());
        item.setAttribute(CatalogueElement::idAttribute(), editor->itemId());
        RefreshCategoryNode(tree_, category);
        tree_.selectNode(category->lastChild());
        host_.saveCatalogue();
    }
    editor.reset();
    QApplication::processEvents();
    host_.showFocusedNode();
}

void ItemEntries::editItem() {
    VirtualNode* focused = tree_.focusedNode();
    if (!isItem(tree_, focused))
        return;
    TCollNodeData* data = nodeData(tree_, focused);
    auto editor = std::make_unique<ItemEditor>(store_, EditorMode::Edit, data->ID, data->Name, owner_);
    editor->setCategoryPath(categoryPath(data->Element));
    editor->setCatalogue(catalogueOf(tree_));
    if (editor->exec() == ModalResult::Ok) {
        data->ID = editor->itemId();
        data->Name = editor->itemName();
        data->Element.setAttribute(CatalogueElement::idAttribute(), data->ID);
        data->Element.setAttribute(CatalogueElement::nameAttribute(), data->Name);
        tree_.viewport()->update();
        host_.saveCatalogue();
    }
    editor.reset();
    QApplication::processEvents();
    host_.showFocusedNode();
}

void ItemEntries::removeItem() {
    VirtualNode* focused = tree_.focusedNode();
    if (!isItem(tree_, focused) || focused->parent() == nullptr)
        return;
    // Which item it is, by its place: the question may come long after the click.
    const QString question = QStringLiteral("您确认要删除该藏品吗?\n藏品：%1（%2）\n"
                                            "藏品会移到回收站（查看 › 回收站），可以从那里恢复到目录中。")
                                 .arg(nodeData(tree_, focused)->Name, NodePath(tree_, focused->parent()));
    if (MessageBox::ask(MessageBox::Kind::Information, question, MessageBox::Answer::No) !=
        MessageBox::Answer::Yes)
        return;
    // The record stays in the database; its name, which lives only in the catalogue, is noted for
    // the recycle bin.
    noteDeletedItems(store_.path(), nodeData(tree_, focused)->Element);
    VirtualNode* parent = focused->parent();
    nodeData(tree_, parent)->Element.removeChild(focused->index());
    RefreshCategoryNode(tree_, parent);
    host_.saveCatalogue();
    host_.showFocusedNode();
}

} // namespace koravel
