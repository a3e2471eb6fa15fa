// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/search/SearchFields.h"

#include <QString>

#include <optional>
#include <vector>

namespace koravel {

// The parts of an item's records beyond the twelve fields that a search looks in, as fields a
// search can name: 款识 (款识铭文) the marks' text as written, their reading and their place on
// the object; 来源 the provenance's source, auction house and sale; 位置 (存放位置) the names on
// the path of the place where the item is kept now. Their columns are those of the records'
// search index (RecordSearchIndex), "location" aside, which is looked up in the places
// themselves.
const std::vector<SearchField>& recordFields();

bool isRecordField(const SearchField& field);

// The record field a search names `name`, if any.
std::optional<SearchField> recordFieldNamed(const QString& name);

// Their short names, for telling the user which fields there are.
QStringList recordFieldNames();

namespace recordfield {
inline const QString marks = QStringLiteral("marks");
inline const QString provenance = QStringLiteral("provenance");
inline const QString location = QStringLiteral("location");
} // namespace recordfield

} // namespace koravel
