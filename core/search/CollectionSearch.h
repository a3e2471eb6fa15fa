// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/search/CatalogueIndex.h"
#include "core/search/SearchQuery.h"

#include <QString>

#include <optional>
#include <stop_token>
#include <vector>

namespace koravel {

class ReadConnection;

// An item node that a search found.
struct SearchResult {
    int id = 0;
    QString name;
    // The path of the category that holds the node (CategoryPath); empty for a root item.
    QString path;
    // The node's element, for focusing it in the tree; valid while the catalogue is unchanged.
    XmlNode element;
    // The node's place among the item nodes of the index searched.
    int item = 0;
};

// Runs a search: the item nodes whose name or record matches every term of the query, in tree
// order. An ID under two nodes gives two results (a name word may find one and not the other);
// a record that no node refers to is never a result; a node whose record is missing is found by
// its name alone. An empty query finds every node of the range.
class CollectionSearch {
public:
    // Searches the item nodes of `items` (CatalogueIndex::allItems() or a category's itemsOf()).
    // `query` must be valid. Usable from a worker thread with its own connection; gives nullopt
    // when `stop` is requested before it is done. Throws Error when the database cannot be read.
    static std::optional<std::vector<SearchResult>> run(ReadConnection& connection,
                                                        const CatalogueIndex& index, const SearchQuery& query,
                                                        ItemRange items, std::stop_token stop = {});
};

} // namespace koravel
