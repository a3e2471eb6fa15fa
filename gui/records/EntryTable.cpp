// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/records/EntryTable.h"

#include "gui/application/HiddenAmounts.h"
#include "gui/records/EntryCellText.h"
#include "gui/records/EntryColumnWidth.h"
#include "gui/records/EntryDelegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace koravel {

// Keeps a list of entries in a table in which each cell has its value in Qt::UserRole and a text
// derived from it in Qt::DisplayRole. setRows fills the table through appendRow and rows reads the
// values back, so the table itself is the store and its caller gets values, not masks or link
// names. Filling and redrawing block the table's signals, while adding, removing, moving and
// editing end in rowsChanged. The delegate refers to columns_ and links_, so both must outlive its
// use.
EntryTable::EntryTable(const QString& name, std::vector<EntryColumn> columns, EntryLinks links, bool editable,
                       QWidget* parent)
    : QWidget(parent), columns_(std::move(columns)), links_(std::move(links)), table_(new QTableWidget(this)),
      editable_(editable) {
    table_->setObjectName(name + QStringLiteral("List"));
    table_->setColumnCount(int(columns_.size()));
    QStringList captions;
    for (const EntryColumn& column : columns_)
        captions << column.caption;
    table_->setHorizontalHeaderLabels(captions);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table_->verticalHeader()->setDefaultSectionSize(24);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setWordWrap(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(table_, 1);
    if (!editable) {
        table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The viewer alone needs this, since shownText masks nothing in the editor. Returning here
        // leaves buttons_ null, so button() is for the editor only.
        connect(&HiddenAmounts::instance(), &HiddenAmounts::changed, this, &EntryTable::refreshLinks);
        return;
    }
    table_->setItemDelegate(new EntryDelegate(columns_, links_, table_));
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    buttons_ = new QVBoxLayout;
    layout->addLayout(buttons_);
    connect(button(name + QStringLiteral("Add"), QStringLiteral("添加")), &QAbstractButton::clicked, this,
            &EntryTable::addEntry);
    connect(button(name + QStringLiteral("Remove"), QStringLiteral("删除")), &QAbstractButton::clicked, this,
            &EntryTable::removeEntry);
    connect(button(name + QStringLiteral("Up"), QStringLiteral("上移")), &QAbstractButton::clicked, this,
            [this] { moveEntry(-1); });
    connect(button(name + QStringLiteral("Down"), QStringLiteral("下移")), &QAbstractButton::clicked, this,
            [this] { moveEntry(1); });
    buttons_->addStretch(1);
    // appendRow and refreshLinks block this signal; otherwise loading an item would be reported as
    // an edit.
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        growColumn(item->column());
        emit rowsChanged();
    });
    fitColumns();
}

// Sets the widths outright and so may also narrow a column, unlike growColumn.
void EntryTable::fitColumns() {
    if (!editable_) {
        table_->resizeColumnsToContents();
        return;
    }
    for (int column = 0; column < table_->columnCount(); ++column) {
        table_->setColumnWidth(column,
                               entryColumnWidth(table_, column, columns_[std::size_t(column)], links_));
    }
}

void EntryTable::growColumn(int column) {
    if (!editable_)
        return;
    const int needed = entryColumnWidth(table_, column, columns_[std::size_t(column)], links_);
    if (table_->columnWidth(column) < needed)
        table_->setColumnWidth(column, needed);
}

QAbstractButton* EntryTable::button(const QString& name, const QString& text) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    // With autoDefault on, Enter in a dialog could press this button.
    button->setAutoDefault(false);
    buttons_->addWidget(button);
    return button;
}

void EntryTable::appendRow(const EntryCells& cells) {
    // setItem would otherwise emit itemChanged cell by cell, and rowsChanged would go out while
    // the row's later cells have no item for rows() to read.
    const QSignalBlocker quiet(table_);
    const int row = table_->rowCount();
    table_->insertRow(row);
    for (int column = 0; column < table_->columnCount(); ++column) {
        auto* item = new QTableWidgetItem;
        // Missing cells get their column's empty value, which is how addEntry makes a blank row
        // from {}; surplus cells are dropped. Every cell gets an item, as rows and refreshLinks
        // expect.
        const QVariant value = column < cells.size() ? cells[column] : emptyEntryCell(columns_[column]);
        item->setData(Qt::UserRole, value);
        item->setData(Qt::DisplayRole, shownText(column, value));
        table_->setItem(row, column, item);
    }
}

QString EntryTable::shownText(int column, const QVariant& value) const {
    const EntryColumn& shown = columns_[std::size_t(column)];
    // The viewer's: whoever edits is the owner, and sees the amounts.
    if (!editable_ && shown.amount && !value.isNull() && HiddenAmounts::instance().hidden())
        return HiddenAmounts::mask();
    return entryCellText(shown, value, links_);
}

void EntryTable::setRows(const std::vector<EntryCells>& rows) {
    table_->setRowCount(0);
    for (const EntryCells& cells : rows)
        appendRow(cells);
    fitColumns();
}

std::vector<EntryCells> EntryTable::rows() const {
    std::vector<EntryCells> rows;
    for (int row = 0; row < table_->rowCount(); ++row) {
        EntryCells cells;
        for (int column = 0; column < table_->columnCount(); ++column)
            cells << table_->item(row, column)->data(Qt::UserRole);
        rows.push_back(cells);
    }
    return rows;
}

void EntryTable::setChoices(int column, const QStringList& choices) {
    // A column out of range throws std::out_of_range. The delegate refers to the same columns_, so
    // it needs no separate update.
    columns_.at(std::size_t(column)).choices = choices;
    growColumn(column);
}

void EntryTable::refreshLinks() {
    const QSignalBlocker quiet(table_);
    for (int row = 0; row < table_->rowCount(); ++row) {
        for (int column = 0; column < table_->columnCount(); ++column) {
            QTableWidgetItem* item = table_->item(row, column);
            // Built from the value and not from the old text, so a masked amount comes back once
            // amounts are shown.
            item->setData(Qt::DisplayRole, shownText(column, item->data(Qt::UserRole)));
        }
    }
    // With the signals blocked no itemChanged widened the columns, so longer names get their room
    // here.
    for (int column = 0; column < table_->columnCount(); ++column)
        growColumn(column);
}

void EntryTable::addEntry() {
    appendRow({});
    const int row = table_->rowCount() - 1;
    table_->setCurrentCell(row, 0);
    table_->editItem(table_->item(row, 0));
    emit rowsChanged();
}

void EntryTable::removeEntry() {
    const int row = table_->currentRow();
    if (row < 0)
        return;
    table_->removeRow(row);
    emit rowsChanged();
}

// Swaps the current entry with its neighbour and refills the table. With 3 rows, row 2 and step 1
// give target 3, past the end, and nothing moves. With no current row, -1 and step 1 would give a
// valid target 0, hence the test of row itself.
void EntryTable::moveEntry(int step) {
    const int row = table_->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= table_->rowCount())
        return;
    std::vector<EntryCells> all = rows();
    std::swap(all[std::size_t(row)], all[std::size_t(target)]);
    // Read before setRows, which empties the table and loses the current cell. The entry becomes
    // current again in its new row, so another press moves it on.
    const int column = table_->currentColumn();
    setRows(all);
    table_->setCurrentCell(target, std::max(0, column));
    emit rowsChanged();
}

} // namespace koravel
