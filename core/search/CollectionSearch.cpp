// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/CollectionSearch.h"

#include "core/search/FieldMatches.h"
#include "core/search/ReadConnection.h"
#include "core/search/RepeatedNumbers.h"
#include "core/search/SearchIndex.h"
#include "core/search/StopGuard.h"

#include <QHash>

#include <algorithm>
#include <cstdint>

namespace koravel {
namespace {

using Marks = std::vector<std::uint8_t>;

// A plain word looks in both the name and the record, so this and looksInRecord are both true for
// it. A Field term with an empty column means the name and is the one kind that skips the record.
bool looksInName(const SearchTerm& term) {
    return term.kind == SearchTerm::Kind::AnyText ||
           (term.kind == SearchTerm::Kind::Field && term.field.column.isEmpty());
}

bool looksInRecord(const SearchTerm& term) {
    return term.kind != SearchTerm::Kind::Field || !term.field.column.isEmpty();
}

// Neither branch is told the range searched: the IDs come from the whole collection, and
// markRecords narrows them to the range.
std::vector<int> matchingRecords(const StopGuard& guard, const CatalogueIndex& index, const SearchTerm& term,
                                 bool indexed) {
    if (term.kind == SearchTerm::Kind::RepeatedNumber)
        return RepeatedNumbers::ids(guard, index);
    return FieldMatches::ids(guard, term, indexed);
}

// Marks the items whose ID is among `matched`; both lists of IDs are ascending.
void markRecords(const CatalogueIndex& index, ItemRange items, const std::vector<int>& matched,
                 Marks& marks) {
    const std::vector<int>& ids = index.ids();
    Marks recorded(ids.size(), 0);
    std::size_t at = 0;
    // One pass over both lists, as `at` never moves back. With ids {3, 5, 9} and matched {4, 5,
    // 12}, 4 is passed over as no node has it, 5 sets recorded[1], and 12 runs off the end and
    // stops the loop.
    for (const int id : matched) {
        while (at < ids.size() && ids[at] < id)
            ++at;
        if (at == ids.size())
            break;
        if (ids[at] == id)
            recorded[at] = 1;
    }
    // Nodes sharing an ID share its entry in `recorded`, so each is marked. The |= keeps a mark
    // that the name has already earned.
    for (int item = items.first; item < items.end; ++item)
        marks[item - items.first] |= recorded[index.idIndex(item)];
}

std::vector<SearchResult> resultsOf(const CatalogueIndex& index, ItemRange items, const Marks& found) {
    std::vector<SearchResult> results;
    // Each category's path is built once, however many of its items were found.
    QHash<int, QString> paths;
    for (int item = items.first; item < items.end; ++item) {
        if (found[item - items.first] == 0)
            continue;
        const std::optional<int> category = index.itemCategory(item);
        QString path;
        if (category) {
            auto known = paths.constFind(*category);
            if (known == paths.constEnd())
                known = paths.insert(*category, index.pathOf(*category));
            path = *known;
        }
        results.push_back({index.itemId(item), index.itemName(item), path, index.itemElement(item), item});
    }
    return results;
}

} // namespace

std::optional<std::vector<SearchResult>> CollectionSearch::run(ReadConnection& connection,
                                                               const CatalogueIndex& index,
                                                               const SearchQuery& query, ItemRange items,
                                                               std::stop_token stop) {
    const StopGuard guard(connection.handle(), std::move(stop));
    try {
        const bool indexed = SearchIndex::isCurrent(guard.db());
        // Every node starts as found and terms only take nodes away, which is why a query without
        // terms returns the whole range. A negative size would turn into a huge unsigned one,
        // hence the max.
        Marks found(static_cast<std::size_t>(std::max(items.size(), 0)), 1);
        for (const SearchTerm& term : query.terms()) {
            // No later term can bring a node back, so the remaining queries are spared.
            if (std::none_of(found.begin(), found.end(), [](std::uint8_t mark) { return mark != 0; }))
                break;
            guard.check();
            Marks matching(found.size(), 0);
            if (looksInName(term))
                index.markNames(term.word, items, matching);
            if (looksInRecord(term))
                markRecords(index, items, matchingRecords(guard, index, term, indexed), matching);
            // Within a term name and record are alternatives, between terms all must hold: {1, 1,
            // 0} with {1, 0, 1} leaves {1, 0, 0}.
            for (std::size_t at = 0; at < found.size(); ++at)
                found[at] &= matching[at];
        }
        guard.check();
        return resultsOf(index, items, found);
    } catch (const Stopped&) {
        return std::nullopt;
    }
}

} // namespace koravel
