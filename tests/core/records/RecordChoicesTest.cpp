// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/RecordChoices.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

// Runs a table of category paths, outermost category first, through RecordChoices::offeredParts
// and checks two things for each: which parts lead the list, and that the list is still complete.
// The category only reorders the parts and never hides one.
TEST(RecordChoices, TheCategoryDecidesWhichPartsAreOfferedFirst) {
    const struct {
        QStringList path;
        QStringList first;
    } cases[] = {
        {{QStringLiteral("藏品目录"), QStringLiteral("瓷器")},
         {QStringLiteral("通高"), QStringLiteral("口径"), QStringLiteral("底径")}},
        {{QStringLiteral("藏品目录"), QStringLiteral("瓷器"), QStringLiteral("青花")},
         {QStringLiteral("通高"), QStringLiteral("口径"), QStringLiteral("底径")}},
        {{QStringLiteral("藏品目录"), QStringLiteral("书画")},
         {QStringLiteral("画心"), QStringLiteral("装裱")}},
        // The nearest category that tells the kind of object decides.
        {{QStringLiteral("书画"), QStringLiteral("瓷板画")},
         {QStringLiteral("通高"), QStringLiteral("口径"), QStringLiteral("底径")}},
        {{QStringLiteral("字画"), QStringLiteral("扇面")}, {QStringLiteral("画心"), QStringLiteral("装裱")}},
        // Others in the general order.
        {{QStringLiteral("藏品目录"), QStringLiteral("青铜")}, RecordChoices::measuredParts()},
        {{}, RecordChoices::measuredParts()},
    };
    for (const auto& c : cases) {
        const QStringList offered = RecordChoices::offeredParts(c.path);
        // Only as many parts are compared as the case names. Where it names all of
        // measuredParts(), the whole order is checked.
        EXPECT_EQ(offered.mid(0, c.first.size()), c.first) << c.path.join(QLatin1Char('/')).toStdString();
        // Every part is offered, once.
        QStringList sorted = offered;
        // Sorting both lists removes the order from the comparison, so a missing, extra or
        // repeated part makes them differ.
        QStringList all = RecordChoices::measuredParts();
        sorted.sort();
        all.sort();
        EXPECT_EQ(sorted, all) << c.path.join(QLatin1Char('/')).toStdString();
    }
}

} // namespace
} // namespace koravel
