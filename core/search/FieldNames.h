// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/search/SearchFields.h"

#include <QString>

#include <optional>

namespace koravel {

// The names a search may give a field: its caption without the colon (藏品年代), the same
// without a leading 藏品 (年代), and its column name in any case (CPND). The item's name is
// 藏品名称 or 名称. The parts of the records beyond the twelve fields have names of their own
// (RecordSearchFields: 款识, 来源, 位置).
class FieldNames {
public:
    static std::optional<SearchField> find(const QString& name);

    // The short names of every field, for telling the user which there are.
    static QString list();
};

} // namespace koravel
