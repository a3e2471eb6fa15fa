// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/SummaryCommand.h"

#include "cli/CollectionReading.h"
#include "core/search/SearchJson.h"
#include "core/search/TotalsQuery.h"
#include "core/text/DisplayFormat.h"

namespace koravel::cli {
namespace {

// Adds up the items of one category's subtree and prints the result as JSON or as tab-separated
// lines. The collection's index picks the items, their IDs go to the totals query, and the one
// CollectionTotals it yields feeds either output, so the two cannot differ in their figures. In
// the text form the overall totals come first, then one breakdown per grouping.
QString amount(double value) {
    return formatNumber(value, QStringLiteral(",0.00"));
}

// The map keeps its keys sorted, so rows come out in string order, not by size. An empty key sorts
// first and is printed as `none`. The columns after the key are items, cost and value.
void printBreakdown(Console& console, const QString& title, const std::map<QString, TotalsBucket>& buckets,
                    const QString& none = QStringLiteral("（未填）")) {
    console.print(title);
    for (const auto& [value, bucket] : buckets)
        console.print(QStringLiteral("  %1\t%2\t%3\t%4")
                          .arg(value.isEmpty() ? none : value)
                          .arg(bucket.items)
                          .arg(amount(bucket.cost), amount(bucket.value)));
}

} // namespace

Command summaryCommand(const QString& keyPath) {
    return {
        QStringLiteral("summary"),
        QStringLiteral("FOLDER [--category PATH] [--by-location] [--json]"),
        QStringLiteral(
            "统计一个分类（默认为根分类）及其子分类中的藏品：件数、数量、购买合计、市值合计、差额，"
            "并按年代、材质、品相分列；--by-location 另按存放位置分列"),
        QStringLiteral(
            "Totals of a category's subtree (the root by default): items, pieces, cost, value and "
            "gain, broken down by era, material and condition; --by-location also by storage place"),
        1,
        {QStringLiteral("--json"), QStringLiteral("--by-location")},
        [keyPath](Invocation& call) {
            // The collection stays a local of the whole handler because the index, connection,
            // category and path are all taken from it below.
            CollectionReading collection(call, call.arguments().first(), keyPath);
            const CatalogueIndex& index = collection.index();
            // The tree decides which items count and the database supplies their figures:
            // itemsOf() selects the items under the category, and idsOf() turns them into the IDs
            // the query needs.
            const CollectionTotals totals =
                TotalsQuery::of(collection.connection(), index.idsOf(index.itemsOf(collection.category())))
                    .value();
            Console& console = call.console();
            const bool byLocation = call.hasOption(QStringLiteral("--by-location"));
            // Returning here keeps the text lines out of the JSON output, which a program may be
            // parsing.
            if (call.hasOption(QStringLiteral("--json"))) {
                console.printJson(SearchJson::summary(collection.categoryPath(), totals, byLocation));
                return ExitCode::Done;
            }
            console.print(QStringLiteral("分类 / category:\t%1").arg(collection.categoryPath()));
            console.print(QStringLiteral("藏品 / items:\t%1").arg(totals.items));
            console.print(QStringLiteral("缺记录 / missing:\t%1").arg(totals.missing));
            console.print(QStringLiteral("数量 / pieces:\t%1").arg(totals.pieces));
            console.print(QStringLiteral("购买合计 / cost:\t%1").arg(amount(totals.cost)));
            console.print(QStringLiteral("市值合计 / value:\t%1").arg(amount(totals.value)));
            console.print(QStringLiteral("差额 / gain:\t%1").arg(amount(totals.gain())));
            printBreakdown(console, QStringLiteral("按年代 / by era:"), totals.byEra);
            printBreakdown(console, QStringLiteral("按材质 / by material:"), totals.byMaterial);
            printBreakdown(console, QStringLiteral("按品相 / by condition:"), totals.byCondition);
            // Items with no storage place get a placeholder of their own instead of the default
            // one for a blank era, material or condition.
            if (byLocation)
                printBreakdown(console, QStringLiteral("按存放位置 / by location:"), totals.byLocation,
                               QStringLiteral("（未定位置）"));
            return ExitCode::Done;
        },
        {QStringLiteral("--category")},
    };
}

} // namespace koravel::cli
