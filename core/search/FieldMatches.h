// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/search/SearchQuery.h"

#include <vector>

namespace koravel {

class StopGuard;

// The records of collinfo that a search term finds in their fields, by SQL on the guard's
// connection: a word of three characters or more through the search index when `indexed`, a
// shorter one (which the trigram index cannot match) and every word without the index through
// instr() on collinfo itself, a comparison on the column.
class FieldMatches {
public:
    // The IDs of the records that match, ascending. `term` is an AnyText term, a Field term of a
    // field with a column, or a Comparison.
    static std::vector<int> ids(const StopGuard& guard, const SearchTerm& term, bool indexed);
};

} // namespace koravel
