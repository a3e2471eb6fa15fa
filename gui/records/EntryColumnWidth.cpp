// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/records/EntryColumnWidth.h"

#include "gui/widgets/DateEdit.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>

namespace koravel {
namespace {

// Beyond this a cell's text is cut; the whole of it is in the cell's editor.
constexpr int widestContent = 320;
// Room around the text of a cell, and of a line edited in it.
constexpr int cellPadding = 16;

// The width of the cell an editor needs to show whole: the editor as made for the cell, and the
// grid line beside it.
int cellFor(QWidget& editor, const QTableWidget* table) {
    editor.setFont(table->font());
    return editor.sizeHint().width() + 1;
}

// A box offering `entries`, as the cell's editor makes it.
int boxWidth(const QTableWidget* table, const QStringList& entries) {
    QComboBox box;
    box.setEditable(true);
    // As the shown box is measured; one never shown measures a default otherwise.
    box.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box.addItem(QString());
    box.addItems(entries);
    return cellFor(box, table);
}

int editorWidth(const QTableWidget* table, const EntryColumn& kind, const EntryLinks& links) {
    const QFontMetrics metrics(table->font());
    switch (kind.kind) {
    case EntryColumn::Kind::Choice:
        return boxWidth(table, kind.choices);
    case EntryColumn::Kind::Date: {
        DateEdit date;
        date.setBlankAllowed(true);
        return cellFor(date, table);
    }
    case EntryColumn::Kind::Picture:
    case EntryColumn::Kind::Pictures:
    case EntryColumn::Kind::Document: {
        const auto& choices = kind.kind == EntryColumn::Kind::Document ? links.documents : links.pictures;
        QStringList names{QStringLiteral("（无）")};
        if (choices)
            for (const LinkChoice& choice : choices())
                names << choice.name;
        return std::min(boxWidth(table, names), widestContent);
    }
    case EntryColumn::Kind::Number:
        return metrics.horizontalAdvance(QStringLiteral("0000000.00")) + cellPadding;
    case EntryColumn::Kind::Text:
        break;
    }
    return metrics.horizontalAdvance(QString(5, QChar(0x5B57))) + cellPadding;
}

} // namespace

int entryColumnWidth(const QTableWidget* table, int column, const EntryColumn& kind,
                     const EntryLinks& links) {
    const int caption = table->horizontalHeader()->sectionSizeHint(column);
    // The table's own hint, which is protected in QTableView, public in the view it is.
    const int cells =
        std::min(static_cast<const QAbstractItemView*>(table)->sizeHintForColumn(column), widestContent);
    return std::max({caption, cells, editorWidth(table, kind, links)});
}

} // namespace koravel
