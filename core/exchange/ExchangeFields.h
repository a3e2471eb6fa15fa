#pragma once

#include <QList>
#include <QString>

namespace koravel {

// What a field holds, which decides how exports write it and how an import reads it.
enum class FieldKind { Text, Integer, Real, Date };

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
};

// The twelve fields in tab order. The only place the exports and the import learn the fields
// from: the one table of the fields that the item windows use is meant to take its place.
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
