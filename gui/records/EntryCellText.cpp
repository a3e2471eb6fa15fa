// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/records/EntryCellText.h"

#include <QDate>

namespace koravel {
namespace {

// Turns the typed value of an entry cell into its text, and gives the typed value that stands for
// an empty cell, both chosen by the column's kind. Links are stored as IDs and named by searching
// the list their callback returns at each call, so a text is as current as that list. An ID of 0,
// an unset callback or an ID not in the list gives an empty name.
QString linkName(const std::function<std::vector<LinkChoice>()>& choices, qint64 id) {
    if (id == 0 || !choices)
        return {};
    for (const LinkChoice& choice : choices()) {
        if (choice.id == id)
            return choice.name;
    }
    return {};
}

} // namespace

QString entryCellText(const EntryColumn& column, const QVariant& value, const EntryLinks& links) {
    switch (column.kind) {
    case EntryColumn::Kind::Number:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as "0.3". Null shows
        // nothing, while a zero shows "0".
        return value.isNull() ? QString() : QString::number(value.toDouble(), 'g', 15);
    case EntryColumn::Kind::Date:
        // Marked, for an undated valuation or check never speaks for the item's value or condition.
        return value.toDate().isValid() ? value.toDate().toString(Qt::ISODate) : QStringLiteral("（无日期）");
    case EntryColumn::Kind::Picture:
        return linkName(links.pictures, value.toLongLong());
    case EntryColumn::Kind::Pictures: {
        QStringList names;
        for (const qint64 id : value.value<QList<qint64>>())
            names << linkName(links.pictures, id);
        // Pictures no longer offered have empty names; dropping them avoids stray separators in
        // the joined text.
        names.removeAll(QString());
        return names.join(QStringLiteral("、"));
    }
    case EntryColumn::Kind::Document:
        return linkName(links.documents, value.toLongLong());
    case EntryColumn::Kind::Text:
    case EntryColumn::Kind::Choice:
        break;
    }
    return value.toString();
}

// Each kind gets the type its cells are read back as, so entryCellText and the editors need no
// special case for an empty cell.
QVariant emptyEntryCell(const EntryColumn& column) {
    switch (column.kind) {
    case EntryColumn::Kind::Number:
        return QVariant();
    case EntryColumn::Kind::Date:
        return QDate();
    case EntryColumn::Kind::Picture:
    case EntryColumn::Kind::Document:
        return qint64(0);
    case EntryColumn::Kind::Pictures:
        return QVariant::fromValue(QList<qint64>());
    case EntryColumn::Kind::Text:
    case EntryColumn::Kind::Choice:
        break;
    }
    return QString();
}

} // namespace koravel
