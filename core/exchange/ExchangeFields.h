// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/store/ItemFields.h"

#include <QList>
#include <QString>

namespace koravel {

// One of the twelve fields of an item's record, as the exports and the import see it.
struct ExchangeField {
    // The collinfo column, e.g. "CPBH".
    QString column;
    // The caption of the item windows without its colon, e.g. "藏品编号": the CSV header.
    QString caption;
    FieldKind kind = FieldKind::Text;
    // The display format of the item windows' numeric edits (DisplayFormat); empty for the
    // fields that are not numbers.
    QString displayFormat;
    // A sum of money (isAmount), which an export without amounts leaves out.
    bool amount = false;
};

// The twelve fields in tab order, as the table of the fields (itemFields()) has them.
class ExchangeFields {
public:
    static const QList<ExchangeField>& all();

    // Indices into all() of the fields the insurance list shows.
    static constexpr int number = 0;
    static constexpr int quantity = 1;
    static constexpr int purchasePrice = 7;
    static constexpr int marketValue = 9;
};

} // namespace koravel
