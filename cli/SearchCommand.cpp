// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/SearchCommand.h"

#include "cli/CollectionReading.h"
#include "core/search/CollectionSearch.h"
#include "core/search/SearchJson.h"
#include "core/search/SearchQuery.h"

#include <algorithm>

namespace koravel::cli {
namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\u3000';
}

// A word that holds a blank, quoted for the search. A field name before the blanks stays
// outside the quotes, so that 位置:"书房 › 柜一", which the shell hands over as
// 位置:书房 › 柜一, still looks in that field.
QString quoted(const QString& word) {
    const auto blank = std::find_if(word.begin(), word.end(), isBlank);
    if (blank == word.end())
        return word;
    const auto sign = std::find_if(word.begin(), blank, [](QChar c) { return c == u':' || c == u'：'; });
    const qsizetype fieldEnd = sign == blank ? 0 : sign - word.begin() + 1;
    return word.left(fieldEnd) + u'"' + word.mid(fieldEnd) + u'"';
}

// The shell has split the words already: one that holds a blank was quoted there, and is quoted
// again for the search.
QString searchText(const QStringList& words) {
    QStringList all;
    for (const QString& word : words)
        all << quoted(word);
    return all.join(u' ');
}

} // namespace

Command searchCommand(const QString& keyPath) {
    return {
        QStringLiteral("search"),
        QStringLiteral("FOLDER WORDS... [--category PATH] [--json]"),
        QStringLiteral(
            "按程序的搜索语法查找藏品（每个词都要符合；年代:清、购买价格>10000、款识:宣德、位置:书房 之类），"
            "按目录顺序列出"),
        QStringLiteral("Finds items as the program's search does (every word must match; 年代:清, "
                       "购买价格>10000, 款识:宣德, 位置:书房 and the like), listed in tree order"),
        2,
        {QStringLiteral("--json")},
        [keyPath](Invocation& call) {
            const SearchQuery query = SearchQuery::parse(searchText(call.arguments().mid(1)));
            if (!query.isValid())
                throw Refusal(ExitCode::Usage, query.error());
            CollectionReading collection(call, call.arguments().first(), keyPath);
            const CatalogueIndex& index = collection.index();
            const std::vector<SearchResult> results =
                CollectionSearch::run(collection.connection(), index, query,
                                      index.itemsOf(collection.category()))
                    .value();
            const bool json = call.hasOption(QStringLiteral("--json"));
            for (const SearchResult& result : results) {
                if (json)
                    call.console().printJson(SearchJson::result(result));
                else
                    call.console().print(
                        QStringLiteral("%1\t%2\t%3").arg(result.id).arg(result.path, result.name));
            }
            return ExitCode::Done;
        },
        {QStringLiteral("--category")},
        true,
    };
}

} // namespace koravel::cli
