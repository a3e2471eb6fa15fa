// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/records/EntryColumn.h"

#include <QStyledItemDelegate>

namespace koravel {

// The editors of an entry list's cells, by their columns' kinds: a line for text, a list for
// choices and links, a checked line for amounts and a date edit that may be left blank for no
// date. Each keeps the value in Qt::UserRole and the text it shows in Qt::DisplayRole.
class EntryDelegate : public QStyledItemDelegate {
public:
    // The columns and links are the entry list's, which owns the delegate.
    EntryDelegate(const std::vector<EntryColumn>& columns, const EntryLinks& links, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    std::vector<LinkChoice> linkChoices(const EntryColumn& column) const;

    const std::vector<EntryColumn>& columns_;
    const EntryLinks& links_;
};

} // namespace koravel
