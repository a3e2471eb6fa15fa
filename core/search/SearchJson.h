// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/search/CollectionSearch.h"
#include "core/search/CollectionTotals.h"

#include <QByteArray>
#include <QString>

namespace koravel {

// The --json output of the command-line tool's summary and search: compact UTF-8 JSON, amounts
// as numbers.
class SearchJson {
public:
    // {"category": PATH, "items", "pieces", "cost", "value", "gain", "missing",
    //  "by_era": {ERA: {"items", "cost", "value"}}, "by_material": {…}, "by_condition": {…}},
    // with "by_location": {PLACE-PATH: {…}} too when asked for (the empty key for items kept
    // nowhere recorded)
    static QByteArray summary(const QString& categoryPath, const CollectionTotals& totals,
                              bool byLocation = false);
    // {"id", "name", "path"}: one line of the search's output.
    static QByteArray result(const SearchResult& result);
};

} // namespace koravel
