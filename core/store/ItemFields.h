// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/store/ItemRecord.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <array>
#include <variant>

namespace koravel {

// What a field holds, as its column stores it: text, a whole number, a number with decimals, or
// a day (stored as text "YYYY-MM-DD 00:00:00").
enum class FieldKind { Text, Integer, Real, Date };

// Where the item windows place a field among the details: in the left-hand column, in the
// narrower right-hand one beside the left-hand field before it, or across both on a line of its
// own.
struct FieldPlace {
    enum class Column { Left, Right, Both };
    Column column;
};

// One of the twelve fields of an item's record: everything that the record, the item windows
// and whatever lists or exports records need to know of it, written once.
struct ItemField {
    // The member of ItemRecord that holds it; its type is the field's kind.
    using Member =
        std::variant<QString ItemRecord::*, int ItemRecord::*, double ItemRecord::*, QDate ItemRecord::*>;

    // The column of collinfo, which also names the field's control in both item windows.
    QLatin1String column;
    // As the windows show it before the field, with its full-width colon.
    QString caption;
    Member member;
    // How a number is shown (see DisplayFormat.h); empty for other kinds.
    QString displayFormat;
    // The most characters a single-line text takes from typing; 0 for no limit.
    int maxLength;
    // The notes: text of any number of lines.
    bool multiLine;
    // The values offered for the field, in the order shown; null when none are.
    const QStringList* choices;
    FieldPlace place;

    FieldKind kind() const { return static_cast<FieldKind>(member.index()); }
};

// The twelve fields in their order: the order of the columns, of the windows' tab order, and of
// reading and writing.
const std::array<ItemField, 12>& itemFields();

// The position of the notes, the one field of many lines, among itemFields().
std::size_t notesField();

// Whether the field holds a sum of money (the purchase price, the market value), which the
// windows hide from guests.
bool isAmount(const ItemField& field);

// The caption of the item's name, which tree.xml keeps rather than collinfo; the item windows
// show it on the line above the twelve fields.
QString nameCaption();

} // namespace koravel
