// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/SearchFields.h"

namespace koravel {

// Turns the item fields into the form searches use. The full list is copied from itemFields()
// once, on the first call, while the text fields are filtered from it into a new list on each
// call, keeping its order.
const std::vector<SearchField>& searchFields() {
    static const std::vector<SearchField> fields = [] {
        std::vector<SearchField> twelve;
        for (const ItemField& field : itemFields())
            twelve.push_back({field.column, field.caption, field.kind()});
        return twelve;
    }();
    return fields;
}

const SearchField& nameField() {
    static const SearchField name{QString(), nameCaption(), FieldKind::Text};
    return name;
}

std::vector<SearchField> textFields() {
    std::vector<SearchField> text;
    for (const SearchField& field : searchFields()) {
        if (field.kind == FieldKind::Text)
            text.push_back(field);
    }
    return text;
}

} // namespace koravel
