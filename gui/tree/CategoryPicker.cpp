// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/tree/CategoryPicker.h"

#include "core/catalogue/CatalogueElement.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

namespace koravel {
namespace {

// Shows the categories as a tree that grows as it is opened, and returns the one picked. Each
// entry stores its number in elements_ under this role, and both the expand handler and chosen()
// use that number to get back to the element. The node being moved is skipped wherever children
// are listed, which keeps everything under it out of reach too.
constexpr int elementRole = Qt::UserRole;
// Set once an entry's subcategories have been added, so that closing and reopening it does not add
// them twice.
constexpr int listedRole = Qt::UserRole + 1;

// Applies the same test as the expand handler, so the expand button appears just where opening
// will list something. A category whose only subcategory is the one being moved gets none.
bool hasSubcategory(const XmlNode& element, const XmlNode& moving) {
    for (int i = 0; i < element.childCount(); ++i)
        if (const XmlNode child = element.child(i); CatalogueElement::isCategory(child) && !(child == moving))
            return true;
    return false;
}

} // namespace

CategoryPicker::CategoryPicker(const XmlNode& topLevel, const XmlNode& moving, QWidget* parent)
    : QDialog(parent), moving_(moving) {
    setObjectName(QStringLiteral("fcategorypicker"));
    setWindowTitle(caption());
    resize(360, 420);
    auto* column = new QVBoxLayout(this);
    CategoryList = new QTreeWidget(this);
    CategoryList->setObjectName(QStringLiteral("CategoryList"));
    CategoryList->setHeaderHidden(true);
    column->addWidget(CategoryList, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    const auto entry = [this](const XmlNode& element) {
        auto* item = new QTreeWidgetItem(QStringList{CatalogueElement::name(element)});
        // The size before push_back is the index the element is about to get: 0 for the first
        // entry. Elements are not removed, so the numbers stay valid.
        item->setData(0, elementRole, static_cast<qulonglong>(elements_.size()));
        elements_.push_back(element);
        if (hasSubcategory(element, moving_))
            item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        return item;
    };
    // For any other element the list stays empty and chosen() returns nothing.
    if (CatalogueElement::isCategory(topLevel)) {
        QTreeWidgetItem* top = entry(topLevel);
        CategoryList->addTopLevelItem(top);
        CategoryList->setCurrentItem(top);
    }
    connect(CategoryList, &QTreeWidget::itemExpanded, this, [this, entry](QTreeWidgetItem* item) {
        if (item->data(0, listedRole).toBool())
            return;
        item->setData(0, listedRole, true);
        // Must be a copy: entry() appends to elements_, which may reallocate and would leave a
        // reference dangling.
        const XmlNode element = elements_[item->data(0, elementRole).toULongLong()];
        for (int i = 0; i < element.childCount(); ++i)
            if (const XmlNode child = element.child(i);
                CatalogueElement::isCategory(child) && !(child == moving_))
                item->addChild(entry(child));
    });
    // Comes after the connection above, since the handler is what lists the first level.
    if (QTreeWidgetItem* top = CategoryList->topLevelItem(0))
        top->setExpanded(true);
}

std::optional<XmlNode> CategoryPicker::chosen() const {
    const QTreeWidgetItem* item = CategoryList->currentItem();
    // A dialog not yet accepted has the result Rejected, so a mere current entry does not count as
    // a choice.
    if (result() != QDialog::Accepted || item == nullptr)
        return std::nullopt;
    return elements_[item->data(0, elementRole).toULongLong()];
}

} // namespace koravel
