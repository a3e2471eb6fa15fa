// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace koravel {

// One column of a list of record entries, and what its cells hold (as Qt::UserRole):
//   Text      a QString typed freely
//   Choice    a QString from `choices`, or empty; typed freely too when `freeText`; a text typed
//             or pasted that is not one of the choices is refused with a message otherwise
//   Number    a double, or a null QVariant for none
//   Date      a QDate, invalid for none
//   Picture   the ID of one of the item's pictures (qint64), 0 for none
//   Pictures  a QList<qint64> of the item's pictures; editing it links one
//   Document  the ID of one of the item's documents (qint64), 0 for none
struct EntryColumn {
    enum class Kind { Text, Choice, Number, Date, Picture, Pictures, Document };

    QString caption;
    Kind kind = Kind::Text;
    QStringList choices = {};
    bool freeText = false;
    // A sum of money: the viewer hides it while amounts are hidden (HiddenAmounts).
    bool amount = false;
};

// A picture or document a cell may link to, as the lists offer it.
struct LinkChoice {
    qint64 id;
    QString name;
};

// Where the cells find the item's pictures and documents, which change while the editor is open.
struct EntryLinks {
    std::function<std::vector<LinkChoice>()> pictures;
    std::function<std::vector<LinkChoice>()> documents;
};

using EntryCells = QVariantList;

} // namespace koravel

Q_DECLARE_METATYPE(QList<qint64>)
