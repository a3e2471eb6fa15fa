// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/FieldNames.h"

#include "core/search/RecordSearchFields.h"

#include <QStringList>

namespace koravel {
namespace {

QString captionName(const SearchField& field) {
    QString name = field.caption;
    // Full-width and ASCII colons are both cut, as many as stand at the end.
    while (name.endsWith(u'：') || name.endsWith(u':'))
        name.chop(1);
    return name;
}

QString shortName(const SearchField& field) {
    const QString name = captionName(field);
    const QString prefix = QStringLiteral("藏品");
    // 藏品年代 becomes 年代. A caption that is the prefix alone is kept whole, as its short name would
    // be empty.
    return name.startsWith(prefix) && name.size() > prefix.size() ? name.mid(prefix.size()) : name;
}

bool isNamed(const SearchField& field, const QString& name) {
    // A field without a column is not compared by it, or an empty name would match that field.
    return name == captionName(field) || name == shortName(field) ||
           (!field.column.isEmpty() && name.compare(field.column, Qt::CaseInsensitive) == 0);
}

} // namespace

// The first match wins: the item's name, then the search fields in their order, then the record
// fields.
std::optional<SearchField> FieldNames::find(const QString& name) {
    if (isNamed(nameField(), name))
        return nameField();
    for (const SearchField& field : searchFields()) {
        if (isNamed(field, name))
            return field;
    }
    return recordFieldNamed(name);
}

QString FieldNames::list() {
    QStringList names{shortName(nameField())};
    for (const SearchField& field : searchFields())
        names << shortName(field);
    names << recordFieldNames();
    return names.join(u'、');
}

} // namespace koravel
