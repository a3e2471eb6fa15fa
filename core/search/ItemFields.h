#pragma once

#include <QString>

#include <vector>

namespace koravel {

// What a field of an item record holds, as searching and counting treat it.
enum class FieldKind { Text, Integer, Number, Date };

// A field of an item record: its column in collinfo, its caption as the item windows show it
// (colon included) and what it holds.
struct ItemField {
    QString column;
    QString caption;
    FieldKind kind = FieldKind::Text;
};

// The twelve fields of collinfo in tab order. Search and totals take the fields from here and
// nowhere else, so that this one function is all that changes when the fields are described in
// one table for the whole program.
const std::vector<ItemField>& itemFields();

// The item's name, which lives in tree.xml rather than in collinfo: no column, the caption of
// the name line of the item windows.
const ItemField& nameField();

// The text fields a plain search word is looked for in, in tab order.
std::vector<ItemField> textFields();

} // namespace koravel
