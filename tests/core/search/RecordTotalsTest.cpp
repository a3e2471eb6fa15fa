// SPDX-License-Identifier: GPL-3.0-or-later

// What the table and the totals read of the records beyond the twelve fields: the storage place,
// the marks and the valuations.

#include "tests/core/search/SearchCollection.h"

#include "core/search/ReadConnection.h"
#include "core/search/RecordColumns.h"

namespace koravel {

void PrintTo(const RecordColumnValues& values, std::ostream* out) {
    *out << '{' << values.location.toStdString() << ", " << values.marks << ", "
         << values.newestValuation.toString(Qt::ISODate).toStdString() << '}';
}

void PrintTo(const ValuationPoint& point, std::ostream* out) {
    *out << '{' << point.date.toString(Qt::ISODate).toStdString() << ", " << point.value << ", "
         << point.items << '}';
}

namespace {

// Places: 书房 › 柜一 holds items 1 and 2, 库房 item 5; 4 and 6 are kept nowhere recorded.
// Valuations, as the market value each gives (the high amount, else the low one):
//   item 1   2019-01-01 15 000 (10 000 to 15 000), 2021-06-01 18 000 (low alone)
//   item 2   2020-03-01 2 500, then on the same day 2 600, later in its list
//   item 5   2021-06-01 8 000; one undated; 2022-01-01 without an amount
//   item 3   2020-01-01 99 000: the orphan, in no category
const char* const recordsSql =
    "INSERT INTO place (ID, parent, seq, name) VALUES (1, NULL, 0, '书房'), (2, 1, 0, '柜一'), "
    "(3, NULL, 1, '库房');"
    "INSERT INTO itemplace (collid, placeid) VALUES (1, 2), (2, 2), (5, 3);"
    "INSERT INTO mark (collid, seq, text) VALUES (1, 0, '大清乾隆年制'), (1, 1, '珍玩'), (5, 0, '宜子孙');"
    "INSERT INTO valuation (collid, seq, date, low, high) VALUES "
    "(1, 0, '2019-01-01', 10000, 15000), (1, 1, '2021-06-01', 18000, NULL), "
    "(2, 0, '2020-03-01', 2000, 2500), (2, 1, '2020-03-01', NULL, 2600), "
    "(5, 0, '2021-06-01', NULL, 8000), (5, 1, NULL, 9999, NULL), (5, 2, '2022-01-01', NULL, NULL), "
    "(3, 0, '2020-01-01', 99000, 99000);";

const char* const withoutRecordTablesSql =
    "DROP TABLE mark; DROP TABLE measurement; DROP TABLE provenance; DROP TABLE valuation; "
    "DROP TABLE conditioncheck; DROP TABLE conditionpic; DROP TABLE place; DROP TABLE itemplace; "
    "DROP TABLE placemove; DROP TABLE document;";

class RecordTotals : public test::SearchCollection {
protected:
    RecordTotals() { runSql(QString::fromUtf8(recordsSql)); }

    std::vector<std::optional<RecordColumnValues>> columnsOf(const std::vector<int>& ids) {
        ReadConnection connection(database);
        return RecordColumns::read(connection, ids).value();
    }
};

std::map<QString, std::tuple<qint64, double, double>> sumsByLocation(const CollectionTotals& totals) {
    std::map<QString, std::tuple<qint64, double, double>> sums;
    for (const auto& [path, bucket] : totals.byLocation)
        sums[path] = {bucket.items, bucket.cost, bucket.value};
    return sums;
}

QDate day(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

TEST_F(RecordTotals, TheTableReadsThePlaceTheNumberOfMarksAndTheNewestValuationDate) {
    const auto columns = columnsOf({5, 1, 4, 99, 1});
    const std::vector<std::optional<RecordColumnValues>> expected{
        // The valuation of 2022-01-01 has no amount and is the newest all the same.
        RecordColumnValues{QStringLiteral("库房"), 1, day("2022-01-01")},
        RecordColumnValues{QStringLiteral("书房 › 柜一"), 2, day("2021-06-01")},
        RecordColumnValues{},
        RecordColumnValues{},
        RecordColumnValues{QStringLiteral("书房 › 柜一"), 2, day("2021-06-01")},
    };
    EXPECT_EQ(columns, expected);
}

TEST_F(RecordTotals, WithoutTheRecordTablesTheTableReadsNothingAndTheTotalsHaveNoPlacesNorHistory) {
    runSql(QString::fromUtf8(withoutRecordTablesSql));
    EXPECT_EQ(columnsOf({1, 5}), (std::vector<std::optional<RecordColumnValues>>(2)));
    const CollectionTotals totals = totalsOf(QStringLiteral("藏品目录"));
    EXPECT_EQ(totals.items, 5);
    EXPECT_TRUE(totals.byLocation.empty());
    EXPECT_TRUE(totals.valuationHistory.empty());
}

TEST_F(RecordTotals, ByLocationSumEachPlaceAndPutTheItemsKeptNowhereRecordedTogether) {
    const CollectionTotals totals = totalsOf(QStringLiteral("藏品目录"));
    // Item 1 under two nodes counts once; 99 has no record and is in no place.
    const std::map<QString, std::tuple<qint64, double, double>> expected{
        {QString(), {2, 2300, 2200}},
        {QStringLiteral("书房 › 柜一"), {2, 15000.5, 22500}},
        {QStringLiteral("库房"), {1, 5000, 8000}},
    };
    EXPECT_EQ(sumsByLocation(totals), expected);

    // Before any place is recorded every record is kept nowhere.
    runSql(QStringLiteral("DELETE FROM itemplace"));
    const std::map<QString, std::tuple<qint64, double, double>> nowhere{{QString(), {5, 22300.5, 32700}}};
    EXPECT_EQ(sumsByLocation(totalsOf(QStringLiteral("藏品目录"))), nowhere);
}

TEST_F(RecordTotals, TheValuationHistorySumsEachItemsNewestValuationAsOfEachDate) {
    struct Case {
        const char* category;
        std::vector<ValuationPoint> points;
    };
    const std::vector<Case> cases{
        // Far apart, looked up: 1, 2, 4, 5, 6, 99.
        {"藏品目录",
         {{day("2019-01-01"), 15000, 1}, {day("2020-03-01"), 17600, 2}, {day("2021-06-01"), 28600, 3}}},
        // Close together, read by a scan of 1 … 4, which holds the orphan 3 and keeps it out.
        {"藏品目录/瓷器",
         {{day("2019-01-01"), 15000, 1}, {day("2020-03-01"), 17600, 2}, {day("2021-06-01"), 20600, 2}}},
        {"藏品目录/铜器", {}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(totalsOf(QString::fromUtf8(test.category)).valuationHistory, test.points) << test.category;
}

} // namespace
} // namespace koravel
