// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/records/EntryColumn.h"

#include <QWidget>

class QAbstractButton;
class QTableWidget;
class QVBoxLayout;

namespace koravel {

// A list of record entries of one kind, one row an entry and one column a part of it. In the
// editor its cells are edited in place and the buttons beside it add an entry at the end, remove
// the current one and move it up or down; in the viewer it is read-only and has no buttons.
// The table is named `name` + "List", its buttons `name` + "Add", "Remove", "Up" and "Down".
// Its columns are as wide as their texts; in the editor wide enough besides to edit them
// (entryColumnWidth), and wider as a cell's text grows. The viewer's shows the mask in its amount
// columns while amounts are hidden (HiddenAmounts).
class EntryTable : public QWidget {
    Q_OBJECT
public:
    EntryTable(const QString& name, std::vector<EntryColumn> columns, EntryLinks links, bool editable,
               QWidget* parent = nullptr);

    void setRows(const std::vector<EntryCells>& rows);
    std::vector<EntryCells> rows() const;
    // Offers `choices` in the lists of a column of choices.
    void setChoices(int column, const QStringList& choices);
    // Shows the cells' texts afresh: after the pictures or documents they name changed, or the
    // amounts were hidden or shown.
    void refreshLinks();

    QTableWidget* table() const { return table_; }

signals:
    // An entry was added, removed, moved or edited.
    void rowsChanged();

private:
    void appendRow(const EntryCells& cells);
    void fitColumns();
    // Widens the column when its texts no longer fit; never narrows what the user widened.
    void growColumn(int column);
    void addEntry();
    void removeEntry();
    void moveEntry(int step);
    QAbstractButton* button(const QString& name, const QString& text);
    QString shownText(int column, const QVariant& value) const;

    std::vector<EntryColumn> columns_;
    EntryLinks links_;
    QTableWidget* table_;
    QVBoxLayout* buttons_ = nullptr;
    const bool editable_;
};

} // namespace koravel
