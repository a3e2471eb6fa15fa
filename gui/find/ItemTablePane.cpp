// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/find/ItemTablePane.h"

#include "gui/application/ErrorGuard.h"
#include "gui/application/MessageBox.h"
#include "gui/application/ProgramSettings.h"
#include "gui/find/ItemTableModel.h"
#include "gui/find/ThumbnailCache.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QSettings>
#include <QTableView>
#include <QVBoxLayout>

namespace koravel {
namespace {

// Lists the items of a category or a search in a sortable table, and keeps the user's column and
// sort choices in the program settings. showCategory() and showResults() each pick the item nodes
// and hand them to showRows(), which resets the sort indicator, fills the model and then sorts
// again from the settings. The settings are written from the header's signals, so changes the pane
// makes itself are kept apart from the user's, by blocking the header's signals or by
// settingSort_. The constructor restores the saved columns before it connects those signals.
const QString columnsKey = QStringLiteral("ItemTable/columns");
// The header's state holds which columns are hidden, but a state saved before the table had the
// record columns would show them: whether they are shown is kept on its own.
const QString recordColumnsKey = QStringLiteral("ItemTable/recordColumns");
const QString subcategoriesKey = QStringLiteral("ItemTable/includeSubcategories");
// Columns are saved by their number in ItemTableModel::Column, so renumbering that enum changes
// what settings already saved mean.
const QString sortColumnKey = QStringLiteral("ItemTable/sortColumn");
const QString sortOrderKey = QStringLiteral("ItemTable/sortOrder");

} // namespace

ItemTablePane::ItemTablePane(const QString& databasePath, ThumbnailCache& thumbnails, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ItemTablePane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* strip = new QWidget(this);
    auto* line = new QHBoxLayout(strip);
    line->setContentsMargins(6, 3, 6, 3);
    Caption = new QLabel(strip);
    Caption->setObjectName(QStringLiteral("Caption"));
    line->addWidget(Caption, 1);
    IncludeSubcategories = new QCheckBox(QStringLiteral("包括子分类"), strip);
    IncludeSubcategories->setObjectName(QStringLiteral("IncludeSubcategories"));
    // Set before clicked is connected; clicked also answers only to the user, so setting the box
    // from code reloads nothing.
    IncludeSubcategories->setChecked(programSettings().value(subcategoriesKey, false).toBool());
    line->addWidget(IncludeSubcategories);
    column->addWidget(strip);

    ItemTable = new QTableView(this);
    ItemTable->setObjectName(QStringLiteral("ItemTable"));
    model_ = new ItemTableModel(databasePath, thumbnails, this);
    // The header has no sections until it has a model, so this comes before anything that sizes,
    // hides or restores columns.
    ItemTable->setModel(model_);
    ItemTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    ItemTable->setSelectionMode(QAbstractItemView::SingleSelection);
    ItemTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ItemTable->setWordWrap(false);
    ItemTable->setSortingEnabled(true);
    // Section -1 is no column: the table starts without a sort indicator, until sortAsBefore()
    // sets one for the rows shown.
    ItemTable->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ItemTable->horizontalHeader()->setSectionsMovable(true);
    ItemTable->horizontalHeader()->setHighlightSections(false);
    ItemTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row has the same fixed height, the thumbnail's plus 4 pixels, so a picture that
    // arrives later does not move the rows below it.
    ItemTable->verticalHeader()->setDefaultSectionSize(ThumbnailCache::kHeight + 4);
    ItemTable->verticalHeader()->hide();
    ItemTable->setIconSize(QSize(ThumbnailCache::kWidth, ThumbnailCache::kHeight));
    column->addWidget(ItemTable, 1);
    // Runs before the header's signals are connected further down. Were they connected first, the
    // default widths set here would go through saveColumns() and overwrite the saved layout before
    // it is read.
    restoreColumns();
    makeColumnMenu();

    connect(ItemTable, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        // itemAt() goes through the model's current order, so the view's row number gives the
        // right item after a sort too.
        if (index.isValid())
            emit itemChosen(model_->itemAt(index.row()));
    });
    connect(IncludeSubcategories, &QAbstractButton::clicked, this,
            [this] { guard([this] { switchSubcategories(); }); });
    connect(model_, &ItemTableModel::failed, this,
            [](const QString& message) { MessageBox::error(message); });
    connect(ItemTable->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { saveColumns(); });
    connect(ItemTable->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { saveColumns(); });
    // The view itself also listens to this signal and sorts the model; this handler only remembers
    // the choice. Without the test of settingSort_, the reset to -1 in showRows() would erase the
    // saved column just before sortAsBefore() reads it.
    connect(ItemTable->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int sortedBy, Qt::SortOrder order) {
                if (settingSort_)
                    return;
                QSettings settings = programSettings();
                settings.setValue(sortColumnKey, sortedBy);
                settings.setValue(sortOrderKey, int(order));
            });
}

ItemTablePane::~ItemTablePane() = default;

void ItemTablePane::restoreColumns() {
    QHeaderView* header = ItemTable->horizontalHeader();
    // Defaults for a first run. A saved state, applied next, replaces them; without one they
    // stand.
    header->resizeSection(ItemTableModel::PictureColumn, ThumbnailCache::kWidth + 8);
    header->resizeSection(ItemTableModel::NameColumn, 140);
    header->resizeSection(ItemTableModel::PathColumn, 160);
    const QSettings settings = programSettings();
    const QByteArray state = settings.value(columnsKey).toByteArray();
    if (!state.isEmpty())
        header->restoreState(state);
    // A setting that is missing reads as an empty list, which hides every column from
    // LocationColumn on.
    const QVariantList shown = settings.value(recordColumnsKey).toList();
    for (int at = ItemTableModel::LocationColumn; at < ItemTableModel::ColumnCount; ++at)
        header->setSectionHidden(at, !shown.contains(at));
}

// Builds the menu once, from the model's header texts. Each action carries its column number as
// data, which is how the check marks are matched to the header each time the menu opens.
void ItemTablePane::makeColumnMenu() {
    QHeaderView* header = ItemTable->horizontalHeader();
    ColumnMenu = new QMenu(this);
    ColumnMenu->setObjectName(QStringLiteral("ItemTableColumns"));
    for (int at = 0; at < model_->columnCount(); ++at) {
        // The name says which item a row is; the path comes and goes with what is shown.
        if (at == ItemTableModel::NameColumn || at == ItemTableModel::PathColumn)
            continue;
        QAction* action =
            ColumnMenu->addAction(model_->headerData(at, Qt::Horizontal, Qt::DisplayRole).toString());
        action->setCheckable(true);
        action->setData(at);
        // The separator goes in before the action just added, between the item's fields and the
        // record columns.
        if (at == ItemTableModel::LocationColumn)
            ColumnMenu->insertSeparator(action);
        connect(action, &QAction::toggled, this, [this, header, at](bool shown) {
            guard([&] {
                header->setSectionHidden(at, !shown);
                saveColumns();
            });
        });
    }
    // The header decides what is shown and the menu only copies it, just before opening, so the
    // marks are right whatever hid or showed a column in between.
    connect(ColumnMenu, &QMenu::aboutToShow, this, [this, header] {
        const QList<QAction*> actions = ColumnMenu->actions();
        for (QAction* action : actions) {
            // Without the blocker, setChecked() would emit toggled, and merely opening the menu
            // would set columns and write the settings.
            const QSignalBlocker quiet(action);
            // A separator has no data; its toInt() would give 0, the number of PictureColumn.
            if (!action->isSeparator())
                action->setChecked(!header->isSectionHidden(action->data().toInt()));
        }
    });
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this,
            [this, header](const QPoint& at) { ColumnMenu->popup(header->mapToGlobal(at)); });
}

void ItemTablePane::saveColumns() const {
    // The path column comes and goes with what is shown, which is no choice of the user's: the
    // settings keep it shown.
    QHeaderView* header = ItemTable->horizontalHeader();
    const bool pathHidden = header->isSectionHidden(ItemTableModel::PathColumn);
    header->setSectionHidden(ItemTableModel::PathColumn, false);
    QSettings settings = programSettings();
    settings.setValue(columnsKey, header->saveState());
    header->setSectionHidden(ItemTableModel::PathColumn, pathHidden);
    QVariantList shown;
    for (int at = ItemTableModel::LocationColumn; at < ItemTableModel::ColumnCount; ++at)
        if (!header->isSectionHidden(at))
            shown << at;
    settings.setValue(recordColumnsKey, shown);
}

// Remembers the category so that switchSubcategories() can list it again.
void ItemTablePane::showCategory(std::shared_ptr<const CatalogueIndex> index, int category) {
    category_ = category;
    Caption->setText(index->pathOf(category));
    IncludeSubcategories->show();
    const ItemRange range = index->itemsOf(category);
    std::vector<int> items;
    const bool subtree = IncludeSubcategories->isChecked();
    // The range is half open. Its items are all taken when the switch is on; otherwise those that
    // sit in a subcategory are passed over.
    for (int item = range.first; item < range.end; ++item)
        if (subtree || index->itemCategory(item) == category)
            items.push_back(item);
    // Paths are shown only with the subtree: without it every row has the same category, which the
    // caption already names.
    showRows(std::move(index), std::move(items), subtree);
}

void ItemTablePane::showResults(std::shared_ptr<const CatalogueIndex> index, std::vector<int> items) {
    // -1 means no category is listed, so switchSubcategories() has nothing to reload.
    category_ = -1;
    Caption->setText(QStringLiteral("搜索结果：%1 项").arg(items.size()));
    IncludeSubcategories->hide();
    showRows(std::move(index), std::move(items), true);
}

// The common end of showCategory() and showResults(). The order matters: the indicator is reset,
// then the model gets its rows, then they are sorted.
void ItemTablePane::showRows(std::shared_ptr<const CatalogueIndex> index, std::vector<int> items,
                             bool withPaths) {
    QHeaderView* header = ItemTable->horizontalHeader();
    {
        // Hiding or showing the path column is no resize of the user's.
        const QSignalBlocker quiet(header);
        header->setSectionHidden(ItemTableModel::PathColumn, !withPaths);
    }
    {
        const QScopedValueRollback quiet(settingSort_, true);
        // setSortIndicator() emits nothing when column and order stay the same. Going to -1 first
        // makes sure that sortAsBefore() causes a change, and so a sort of the new rows, even when
        // the last table was sorted the same way.
        header->setSortIndicator(-1, Qt::AscendingOrder);
    }
    model_->show(std::move(index), std::move(items));
    sortAsBefore();
    ItemTable->scrollToTop();
}

void ItemTablePane::sortAsBefore() {
    const QSettings settings = programSettings();
    const int column = settings.value(sortColumnKey, -1).toInt();
    // Turns away the default -1, the picture column and numbers past the last column; the rows
    // then stay in the order they were given.
    if (column < ItemTableModel::NameColumn || column >= ItemTableModel::ColumnCount)
        return;
    // A stored value other than descending counts as ascending, in the call below.
    const auto order = Qt::SortOrder(settings.value(sortOrderKey, int(Qt::AscendingOrder)).toInt());
    const QScopedValueRollback quiet(settingSort_, true);
    // The view asks the model to sort as the indicator moves.
    ItemTable->horizontalHeader()->setSortIndicator(
        column, order == Qt::DescendingOrder ? order : Qt::AscendingOrder);
}

void ItemTablePane::clear() {
    category_ = -1;
    model_->clear();
}

void ItemTablePane::switchSubcategories() {
    // Saved even when no category is listed, so the next one shown follows the switch.
    programSettings().setValue(subcategoriesKey, IncludeSubcategories->isChecked());
    // showCategory() takes the pointer by value, so the index stays alive while the model is given
    // its new rows.
    if (category_ >= 0 && model_->catalogueIndex() != nullptr)
        showCategory(model_->catalogueIndex(), category_);
}

} // namespace koravel
