// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/search/SearchFields.h"

#include <QString>

#include <vector>

namespace koravel {

class StopGuard;

// The items whose records beyond the twelve fields hold a word in any of `fields`
// (recordFields()): the marks and the provenance through the records' search index when
// `indexed` and the word is long enough for it, else in their tables themselves; the location in
// the paths of the places as they are named now. None in a database without the record tables.
class RecordMatches {
public:
    // The IDs, ascending, each once.
    static std::vector<int> ids(const StopGuard& guard, const std::vector<SearchField>& fields,
                                const QString& word, bool indexed);
};

} // namespace koravel
