// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/RecordSearchFields.h"

#include <QStringList>

#include <algorithm>

namespace koravel {
namespace {

// Keeps one table of the record fields with the names a search may use for them, and answers every
// lookup from it. The table is built on the first call and keeps its order, which the field list
// and the list of short names both follow.
struct NamedField {
    SearchField field;
    // The first is the short name, the others what else a search may call it.
    QStringList names;
};

const std::vector<NamedField>& namedFields() {
    static const std::vector<NamedField> fields{
        {{recordfield::marks, QStringLiteral("款识："), FieldKind::Text},
         {QStringLiteral("款识"), QStringLiteral("款识铭文")}},
        {{recordfield::provenance, QStringLiteral("来源："), FieldKind::Text}, {QStringLiteral("来源")}},
        {{recordfield::location, QStringLiteral("存放位置："), FieldKind::Text},
         {QStringLiteral("位置"), QStringLiteral("存放位置")}},
    };
    return fields;
}

} // namespace

const std::vector<SearchField>& recordFields() {
    static const std::vector<SearchField> fields = [] {
        std::vector<SearchField> list;
        for (const NamedField& named : namedFields())
            list.push_back(named.field);
        return list;
    }();
    return fields;
}

bool isRecordField(const SearchField& field) {
    // Only the column is compared; caption and kind play no part.
    return std::any_of(recordFields().begin(), recordFields().end(),
                       [&](const SearchField& record) { return record.column == field.column; });
}

std::optional<SearchField> recordFieldNamed(const QString& name) {
    for (const NamedField& named : namedFields()) {
        // The match is exact, so a caption with its colon is not accepted as a name.
        if (named.names.contains(name))
            return named.field;
    }
    return std::nullopt;
}

QStringList recordFieldNames() {
    QStringList names;
    // Taking the first name requires every table entry to have at least one.
    for (const NamedField& named : namedFields())
        names << named.names.first();
    return names;
}

} // namespace koravel
