// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/search/SearchCollection.h"

#include "core/search/ReadConnection.h"
#include "core/search/SearchJson.h"
#include "core/search/TotalsQuery.h"
#include "tests/support/core/ErrorOf.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace koravel {
namespace {

// Tests the totals of a catalogue category: numbers of records and pieces, cost, value and gain,
// and the same sums grouped by era, material and condition. The class adds nothing to the shared
// collection and just gives the tests their suite name. A category's path leads to the IDs below
// it, their records are read from the database and summed, and the result is checked directly or
// as the JSON made from it. The expected amounts follow from the collection's records, so a change
// to those records means working them out again.
class Totals : public test::SearchCollection {};

// One group as the JSON shows it. Objects are compared by key, so the order of the members does
// not matter.
QJsonObject bucket(qint64 items, double cost, double value) {
    return {
        {QStringLiteral("items"), items}, {QStringLiteral("cost"), cost}, {QStringLiteral("value"), value}};
}

// Worked out by hand from the records: the root's IDs are 1, 2, 4, 5, 6 and 99 (1 under two
// nodes, counted once; 99 without a record; the orphan 3 not among them).
TEST_F(Totals, OfTheRootCountEveryRecordOnceAndTheMissingOnes) {
    const CollectionTotals totals = totalsOf(QStringLiteral("藏品目录"));
    const QJsonObject summary =
        QJsonDocument::fromJson(SearchJson::summary(QStringLiteral("藏品目录"), totals)).object();
    // The three groupings split the same five records, so each adds up to the totals: by era the
    // cost is 20000.5 + 800 + 1500 = 22300.5 and the value 30500 + 1200 + 1000 = 32700. The gain
    // is 32700 - 22300.5 = 10399.5.
    const QJsonObject expected{
        {QStringLiteral("category"), QStringLiteral("藏品目录")},
        {QStringLiteral("items"), 5},
        {QStringLiteral("pieces"), 8},
        {QStringLiteral("cost"), 22300.5},
        {QStringLiteral("value"), 32700},
        {QStringLiteral("gain"), 10399.5},
        {QStringLiteral("missing"), 1},
        // Record 5's era "清代 " counts as 清代.
        {QStringLiteral("by_era"), QJsonObject{{QStringLiteral("清代"), bucket(3, 20000.5, 30500)},
                                               {QStringLiteral("明"), bucket(1, 800, 1200)},
                                               {QStringLiteral("汉"), bucket(1, 1500, 1000)}}},
        {QStringLiteral("by_material"), QJsonObject{{QStringLiteral("瓷"), bucket(3, 15800.5, 23700)},
                                                    {QStringLiteral("玉"), bucket(1, 5000, 8000)},
                                                    {QStringLiteral("铜"), bucket(1, 1500, 1000)}}},
        {QStringLiteral("by_condition"), QJsonObject{{QStringLiteral("上品"), bucket(3, 17800.5, 29200)},
                                                     {QStringLiteral("中品"), bucket(1, 3000, 2500)},
                                                     {QStringLiteral("下品"), bucket(1, 1500, 1000)}}},
    };
    EXPECT_EQ(summary, expected);
}

// 瓷器's IDs 1, 2 and 4 lie close together and are read in one scan of their range, which holds
// the orphan 3; 玉器's 1, 5 and 99 lie far apart and are looked up.
TEST_F(Totals, OfASubtreeKeepToItsRecords) {
    const CollectionTotals porcelain = totalsOf(QStringLiteral("藏品目录/瓷器"));
    // Record 3 is read along with the range but must count neither in the sums nor in the groups.
    EXPECT_EQ(porcelain.items, 3);
    EXPECT_EQ(porcelain.missing, 0);
    EXPECT_EQ(porcelain.pieces, 4);
    EXPECT_EQ(porcelain.cost, 15800.5);
    EXPECT_EQ(porcelain.value, 23700);
    EXPECT_FALSE(porcelain.byEra.contains(QStringLiteral("宋")));

    const CollectionTotals jade = totalsOf(QStringLiteral("藏品目录/玉器"));
    // Record 1 counts here as well as under 瓷器; only within one total is it counted once. ID 99
    // goes to missing and not to items.
    EXPECT_EQ(jade.items, 2);
    EXPECT_EQ(jade.missing, 1);
    EXPECT_EQ(jade.pieces, 2);
    EXPECT_EQ(jade.cost, 17000.5);
    EXPECT_EQ(jade.value, 28000);
    EXPECT_EQ(jade.gain(), 10999.5);
    // Record 5's era has a blank at the end, and still it shares one group with record 1.
    ASSERT_EQ(jade.byEra.size(), 1u);
    EXPECT_EQ(jade.byEra.at(QStringLiteral("清代")).items, 2);
}

TEST_F(Totals, OfAnEmptyCategoryAreZero) {
    XmlNode empty = category(QStringLiteral("铜器")).appendElement(QStringLiteral("CollFload"));
    empty.setAttribute(QStringLiteral("Name"), QStringLiteral("空"));
    const CollectionTotals totals = totalsOf(QStringLiteral("藏品目录/铜器/空"));
    // Having no IDs to look up is an ordinary case: zero sums and no groups, not an error and not
    // a group with an empty name.
    EXPECT_EQ(totals.items, 0);
    EXPECT_EQ(totals.missing, 0);
    EXPECT_TRUE(totals.byMaterial.empty());
}

TEST_F(Totals, RecordsWithoutAnEraOrAnAmountCountUnderTheEmptyOneAsZero) {
    runSql(QStringLiteral(
        "UPDATE collinfo SET CPND=NULL, GMJG=NULL WHERE ID=2; UPDATE collinfo SET CPND=' ' WHERE ID=4"));
    const CollectionTotals totals = totalsOf(QStringLiteral("藏品目录/瓷器"));
    // Record 2 cost 3000, which now counts as zero: 15800.5 - 3000 = 12800.5.
    EXPECT_EQ(totals.cost, 12800.5);
    ASSERT_TRUE(totals.byEra.contains(QString()));
    // NULL in record 2 and a lone blank in record 4 fall into the same group. Its cost is 0 + 800,
    // and its value 2500 + 1200 = 3700, since a missing cost does not take the value out.
    EXPECT_EQ(totals.byEra.at(QString()).items, 2);
    EXPECT_EQ(totals.byEra.at(QString()).cost, 800);
    EXPECT_EQ(totals.byEra.at(QString()).value, 3700);
}

TEST(TotalsJson, AmountsAreToTheCent) {
    CollectionTotals totals;
    // As doubles this sum is 0.30000000000000004, which must not reach the JSON.
    totals.cost = 0.1 + 0.2;
    totals.value = 15000000000.0;
    const QByteArray json = SearchJson::summary(QStringLiteral("根"), totals);
    // The comma in the pattern marks the end of the number, so further digits would not match. The
    // gain below also shows that large amounts are written in full, without an exponent.
    EXPECT_TRUE(json.contains("\"cost\":0.3,")) << json.constData();
    EXPECT_TRUE(json.contains("\"gain\":14999999999.7,")) << json.constData();
}

TEST(ReadConnection, AMissingDatabaseIsAnErrorNamingItAndIsNotMade) {
    test::TempFolder folder;
    const QString missing = folder.file(QStringLiteral("Database.dat"));
    // Made outside errorOf, so a missing file must not fail here but at the first use, in
    // TotalsQuery::of.
    ReadConnection connection(missing);
    const QString error = test::errorOf([&] { TotalsQuery::of(connection, {1, 2}); });
    EXPECT_TRUE(error.contains(QStringLiteral("Database.dat"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));
}

} // namespace
} // namespace koravel
