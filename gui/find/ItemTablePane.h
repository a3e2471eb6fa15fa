// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/search/CatalogueIndex.h"

#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QMenu;
class QTableView;

namespace koravel {

class ItemTableModel;
class ThumbnailCache;

// The right-hand pane's table of items: above it a line telling what it lists, with the
// "包括子分类" switch while it lists a category; below it `ItemTable`. The header's menu shows and
// hides columns; the columns of the records beyond the twelve fields are hidden until chosen
// there. Which columns are shown, their widths and their order, the switch and the order the rows
// are sorted in are kept in the user's settings from one run to the next; every table shown
// comes sorted as the last one was.
class ItemTablePane : public QWidget {
    Q_OBJECT
public:
    ItemTablePane(const QString& databasePath, ThumbnailCache& thumbnails, QWidget* parent = nullptr);
    ~ItemTablePane() override;

    // The items of the category (of `index`): its direct items, or those of its whole subtree
    // while the switch is on.
    void showCategory(std::shared_ptr<const CatalogueIndex> index, int category);
    // Search results, item nodes of `index` in tree order, with their categories' paths.
    void showResults(std::shared_ptr<const CatalogueIndex> index, std::vector<int> items);
    // Forgets what it shows, as when the catalogue it was taken from changes.
    void clear();

    QTableView* table() const { return ItemTable; }
    // The header's menu of the columns that may be shown or hidden, each a checkable action.
    QMenu* columnMenu() const { return ColumnMenu; }
    ItemTableModel* model() const { return model_; }

signals:
    // Double-click or Enter on a row: the item node (of the index shown) on it.
    void itemChosen(int item);

private:
    void showRows(std::shared_ptr<const CatalogueIndex> index, std::vector<int> items, bool withPaths);
    void restoreColumns();
    void saveColumns() const;
    void makeColumnMenu();
    void switchSubcategories();
    // Sorts the rows shown as the user last sorted a table, when they did.
    void sortAsBefore();

    QLabel* Caption;
    QCheckBox* IncludeSubcategories;
    QTableView* ItemTable;
    QMenu* ColumnMenu;
    ItemTableModel* model_;
    int category_ = -1;
    // While the table itself sets the sort indicator, which is no choice of the user's.
    bool settingSort_ = false;
};

} // namespace koravel
