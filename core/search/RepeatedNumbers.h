// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <vector>

namespace koravel {

class CatalogueIndex;
class StopGuard;

// The search word 藏品编号:重复 (编号:重复, CPBH:重复): the items whose 藏品编号 another item of
// the catalogue searched has too, as imports and copies leave them. Numbers are compared without
// the blanks around them; an empty number is shared by none. `藏品编号:"重复"`, quoted, looks for
// the text as any other word does.
class RepeatedNumbers {
public:
    // The word after the field's name that asks for the repeats.
    static QString word() { return QStringLiteral("重复"); }

    // The IDs among index.ids() whose number is shared with another of them, ascending.
    static std::vector<int> ids(const StopGuard& guard, const CatalogueIndex& index);
};

} // namespace koravel
