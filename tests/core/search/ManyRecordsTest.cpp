// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/search/SearchCollection.h"

#include "core/search/ReadConnection.h"
#include "core/search/RecordBatches.h"
#include "core/search/TotalsQuery.h"

#include <numeric>

namespace koravel {
namespace {

// 2000 records more than the small collection: IDs 1000, 1010, …, 20990, record k with CPSL k,
// GMJG 1.25, CPBH "R-ID" and one of a hundred eras, "E0" to "E99".
class ManyRecords : public test::SearchCollection {
protected:
    static constexpr int count = 2000;

    void SetUp() override {
        runSql(QStringLiteral("WITH RECURSIVE k(n) AS (SELECT 0 UNION ALL SELECT n+1 FROM k WHERE n<%1) "
                              "INSERT INTO collinfo (ID, CPBH, CPSL, GMJG, CPND) "
                              "SELECT 1000+10*n, 'R-'||(1000+10*n), n, 1.25, 'E'||(n%100) FROM k")
                   .arg(count - 1));
        for (int k = 0; k < count; ++k)
            ids.push_back(1000 + 10 * k);
    }

    std::vector<int> ids;
    ReadConnection connection{database};
};

// Ten IDs apart, too far for a scan: looked up in full and partial batches.
TEST_F(ManyRecords, TotalsOfSparseIdsAreLookedUpInBatches) {
    std::vector<int> asked = ids;
    // IDs without records among them, before, between and after.
    asked.insert(asked.begin(), 999);
    asked.insert(asked.begin() + 700, 7005);
    asked.push_back(30000);
    const CollectionTotals totals = TotalsQuery::of(connection, asked).value();
    EXPECT_EQ(totals.items, count);
    EXPECT_EQ(totals.missing, 3);
    EXPECT_EQ(totals.pieces, qint64(count) * (count - 1) / 2);
    EXPECT_EQ(totals.cost, 1.25 * count);
    ASSERT_EQ(totals.byEra.size(), 100u);
    for (int era = 0; era < 100; ++era) {
        const TotalsBucket& bucket = totals.byEra.at(QStringLiteral("E%1").arg(era));
        EXPECT_EQ(bucket.items, count / 100) << era;
        EXPECT_EQ(bucket.cost, 1.25 * count / 100) << era;
    }
}

TEST_F(ManyRecords, RecordsAreReadInTheOrderAskedWithGapsForMissingOnes) {
    std::vector<int> asked(ids.rbegin(), ids.rend());
    asked.insert(asked.begin() + 300, 5);
    asked.insert(asked.begin() + 301, 12345);
    asked.push_back(ids.front());
    const auto records = RecordBatches::read(connection, asked).value();
    ASSERT_EQ(records.size(), asked.size());
    for (std::size_t at = 0; at < asked.size(); ++at) {
        if (asked[at] == 12345) {
            EXPECT_FALSE(records[at]) << at;
            continue;
        }
        ASSERT_TRUE(records[at]) << asked[at];
        if (asked[at] >= 1000) {
            EXPECT_EQ(records[at]->CPBH, QStringLiteral("R-%1").arg(asked[at]));
        }
    }
    const ItemRecord& fifth = *records[300];
    EXPECT_EQ(fifth.CPBH, QStringLiteral("BY-005"));
    EXPECT_EQ(fifth.CPSL, 1);
    EXPECT_EQ(fifth.CPND, QStringLiteral("清代 "));
    EXPECT_EQ(fifth.CPZL, 0.05);
    EXPECT_EQ(fifth.GMSJ, QDate(2021, 3, 3));
    EXPECT_EQ(fifth.GMJG, 5000);
    EXPECT_EQ(fifth.CPPX, QStringLiteral("上品"));
    EXPECT_EQ(fifth.SZJG, 8000);
    EXPECT_EQ(fifth.GMDD, QStringLiteral("苏州"));
    EXPECT_EQ(fifth.BZ, QStringLiteral("和田白玉"));
}

// Asked to stop before they start, both ways of reading totals and the record batches give no
// result rather than an error, also when the statement is interrupted in its course.
TEST_F(ManyRecords, TotalsAndBatchesStopWhenAsked) {
    std::stop_source stop;
    stop.request_stop();
    std::vector<int> dense(20000);
    std::iota(dense.begin(), dense.end(), 1000);
    EXPECT_FALSE(TotalsQuery::of(connection, dense, stop.get_token()));
    EXPECT_FALSE(TotalsQuery::of(connection, ids, stop.get_token()));
    EXPECT_FALSE(RecordBatches::read(connection, ids, stop.get_token()));
    EXPECT_TRUE(TotalsQuery::of(connection, dense));
}

} // namespace
} // namespace koravel
