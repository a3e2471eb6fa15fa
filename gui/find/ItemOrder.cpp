// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/find/ItemOrder.h"

#include "core/store/ItemFields.h"
#include "gui/find/ItemTableModel.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <variant>

namespace koravel {
namespace {

// What a row is sorted by: a text's collation key, or a number (a date as its day number).
using SortKey = std::variant<std::monostate, QCollatorSortKey, double>;

// Keys of different kinds are ranked by their place in SortKey, so an empty key comes before a
// text and a text before a number. Two empty keys are equal, neither being before the other, which
// leaves their rows to the stable sort in of().
bool before(const SortKey& left, const SortKey& right) {
    if (left.index() != right.index())
        return left.index() < right.index();
    if (const auto* text = std::get_if<QCollatorSortKey>(&left))
        return text->compare(std::get<QCollatorSortKey>(right)) < 0;
    if (const auto* number = std::get_if<double>(&left))
        return *number < std::get<double>(right);
    return false;
}

// The field holds a pointer to a member of ItemRecord, and its type picks the branch at compile
// time. A date becomes its Julian day, so 2000-01-01 sorts as 2451545. An empty text still gets a
// text key and so sorts after a row without a record.
SortKey fieldKey(const ItemRecord& record, const ItemField& field, const QCollator& collator) {
    return std::visit(
        [&](auto member) -> SortKey {
            const auto& value = record.*member;
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, QString>)
                return collator.sortKey(value);
            else if constexpr (std::is_same_v<Value, QDate>)
                return static_cast<double>(value.toJulianDay());
            else
                return static_cast<double>(value);
        },
        field.member);
}

SortKey recordColumnKey(const RecordColumnValues& values, int column, const QCollator& collator) {
    switch (column) {
    case ItemTableModel::LocationColumn:
        // An empty location gets the empty key, like a row without values, while a marks count of
        // 0 below stays a number.
        return values.location.isEmpty() ? SortKey() : SortKey(collator.sortKey(values.location));
    case ItemTableModel::MarksColumn:
        return static_cast<double>(values.marks);
    default:
        return values.newestValuation.isValid()
                   ? SortKey(static_cast<double>(values.newestValuation.toJulianDay()))
                   : SortKey();
    }
}

} // namespace

std::vector<int> ItemOrder::of(const CatalogueIndex& index, const std::vector<int>& items,
                               const std::vector<std::optional<ItemRecord>>& records,
                               const std::vector<std::optional<RecordColumnValues>>& recordColumns,
                               int column, Qt::SortOrder order, std::stop_token stop) {
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    // Digits compare by their value, so "Item 9" comes before "Item 10".
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<SortKey> keys;
    keys.reserve(items.size());
    std::unordered_map<int, QCollatorSortKey> pathKeys;
    // One key is added for each position, so keys[i] belongs to items[i]. A stop leaves the list
    // short.
    for (std::size_t position = 0; position < items.size() && !stop.stop_requested(); ++position) {
        const int item = items[position];
        if (column == ItemTableModel::NameColumn) {
            keys.emplace_back(collator.sortKey(index.itemName(item)));
        } else if (column == ItemTableModel::PathColumn) {
            // Many rows share a category: its key is made once.
            const int category = index.itemCategory(item).value_or(-1);
            auto known = pathKeys.find(category);
            if (known == pathKeys.end())
                known = pathKeys
                            .emplace(category,
                                     collator.sortKey(category < 0 ? QString() : index.pathOf(category)))
                            .first;
            keys.emplace_back(known->second);
        } else if (column >= ItemTableModel::LocationColumn) {
            if (records[position] && recordColumns[position])
                keys.push_back(recordColumnKey(*recordColumns[position], column, collator));
            else
                keys.emplace_back();
        } else if (records[position]) {
            // The picture column must not get here, as the subtraction needs a column from
            // FirstFieldColumn on; ItemTableModel::sort turns it away beforehand.
            keys.push_back(fieldKey(*records[position],
                                    itemFields()[std::size_t(column - ItemTableModel::FirstFieldColumn)],
                                    collator));
        } else {
            keys.emplace_back();
        }
    }
    std::vector<int> sorted(items.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    // A stop request is never withdrawn, so a loop cut short is always caught here, before the
    // comparison could read past the end of keys.
    if (stop.stop_requested())
        return sorted;
    // Descending order swaps the arguments instead of reversing the result, so equal rows keep
    // their order both ways. Keys b, c, b give positions 1, 0, 2; a reversed ascending sort would
    // give 1, 2, 0.
    std::stable_sort(sorted.begin(), sorted.end(), [&](int left, int right) {
        return order == Qt::AscendingOrder ? before(keys[std::size_t(left)], keys[std::size_t(right)])
                                           : before(keys[std::size_t(right)], keys[std::size_t(left)]);
    });
    return sorted;
}

} // namespace koravel
