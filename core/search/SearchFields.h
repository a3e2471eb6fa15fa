// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/store/ItemFields.h"

#include <QString>

#include <vector>

namespace koravel {

// A field of an item as a search names it: its column in collinfo, its caption as the item
// windows show it (colon included) and what it holds, as the table of the twelve fields
// (itemFields()) has them.
struct SearchField {
    QString column;
    QString caption;
    FieldKind kind = FieldKind::Text;
};

// The twelve fields of collinfo in tab order.
const std::vector<SearchField>& searchFields();

// The item's name, which lives in tree.xml rather than in collinfo: no column, the caption of
// the name line of the item windows.
const SearchField& nameField();

// The text fields a plain search word is looked for in, in tab order.
std::vector<SearchField> textFields();

} // namespace koravel
