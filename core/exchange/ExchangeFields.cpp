// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/ExchangeFields.h"

namespace koravel {

// Derives the exchange fields from itemFields() on the first call and keeps them in a static list,
// so the returned reference stays valid and later calls do no work.
const QList<ExchangeField>& ExchangeFields::all() {
    static const QList<ExchangeField> fields = [] {
        QList<ExchangeField> twelve;
        for (const ItemField& field : itemFields()) {
            QString caption = field.caption;
            caption.chop(1); // the full-width colon
            twelve.append({field.column, caption, field.kind(), field.displayFormat, isAmount(field)});
        }
        return twelve;
    }();
    return fields;
}

} // namespace koravel
