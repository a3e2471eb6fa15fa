// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/records/RecordsFixture.h"

#include "core/database/DatabaseConnection.h"
#include "core/database/DatabaseQuery.h"
#include "core/records/NewestEntries.h"
#include "core/store/CollectionStore.h"
#include "core/store/ItemRecord.h"

namespace koravel {
namespace {

// Checks that an item's newest dated valuation and condition check decide its market value and
// condition in collinfo. The first tests ask NewestEntries for the choice alone. The TwelveFields
// tests replace an item's whole list through ExtendedRecords inside a transaction, then read the
// item back through a new CollectionStore, whose own connection sees only what was committed. The
// replace calls also return what they wrote to the field, or nullopt when no entry decided and the
// field was left as it was.
Valuation valuation(const QDate& date, std::optional<double> low, std::optional<double> high) {
    Valuation valuation;
    valuation.date = date;
    valuation.low = low;
    valuation.high = high;
    return valuation;
}

ConditionCheck check(const QDate& date, const QString& grade) {
    ConditionCheck check;
    check.date = date;
    check.grade = grade;
    return check;
}

// The names follow the order of time, while the lists below mix the places, so that a choice by
// position alone fails.
const QDate early(2016, 3, 1);
const QDate middle(2019, 8, 20);
const QDate late(2023, 11, 2);
// A default QDate is null and stands for an entry without a date.
const QDate none;

TEST(NewestEntries, AreNewestByDateThenLaterInTheListPassingOverUndatedOnesAndThoseThatGiveNothing) {
    const struct {
        const char* what;
        // Runs in parallel with `gives`: the loop takes its length from this list and reads both
        // at the same index, so the two need equal sizes.
        std::vector<QDate> dates;
        // Whether each entry has something to give.
        std::vector<bool> gives;
        // An index counted from 0. For {late, middle, late} it is 2, as the last entry wins
        // between equal dates.
        std::optional<std::size_t> newest;
    } cases[] = {
        {"the latest date, wherever it stands", {middle, late, early}, {true, true, true}, 1},
        {"of one date, the later entry", {late, middle, late}, {true, true, true}, 2},
        {"an undated entry after a dated one is passed over", {early, none}, {true, true}, 0},
        {"an undated entry before a dated one is passed over", {none, early}, {true, true}, 1},
        {"all undated: none decides", {none, none, none}, {true, true, true}, std::nullopt},
        {"an entry with nothing to give is passed over", {early, late}, {true, false}, 0},
        {"nothing to give at all", {early, late}, {false, false}, std::nullopt},
        {"no entries", {}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<Valuation> valuations;
        std::vector<ConditionCheck> checks;
        for (std::size_t index = 0; index < c.dates.size(); ++index) {
            // An entry with nothing to give keeps its date. With {early, late} and {true, false}
            // the later one has no amount, so index 0 is expected.
            valuations.push_back(
                valuation(c.dates[index], std::nullopt, c.gives[index] ? std::optional(1.0) : std::nullopt));
            // A null QString is the check without a grade, the counterpart of a valuation without
            // amounts.
            checks.push_back(check(c.dates[index], c.gives[index] ? QStringLiteral("完整") : QString()));
        }
        EXPECT_EQ(NewestEntries::valuation(valuations), c.newest) << c.what;
        EXPECT_EQ(NewestEntries::condition(checks), c.newest) << c.what;
    }
}

TEST(NewestEntries, TheMarketValueIsTheHighAmountElseTheLowOne) {
    EXPECT_EQ(NewestEntries::marketValue(valuation(late, 150000.0, 200000.0)), 200000.0);
    EXPECT_EQ(NewestEntries::marketValue(valuation(late, std::nullopt, 300000.0)), 300000.0);
    EXPECT_EQ(NewestEntries::marketValue(valuation(late, 80000.0, std::nullopt)), 80000.0);
    // No amount gives nullopt and not 0, which keeps "unknown" apart from "worth nothing".
    EXPECT_EQ(NewestEntries::marketValue(valuation(late, std::nullopt, std::nullopt)), std::nullopt);
}

class TwelveFields : public test::RecordsFixture {
protected:
    // The item's record as the program's store reads it, on a connection of its own.
    ItemRecord twelve(int itemId) const { return CollectionStore(databasePath()).readItem(itemId).value(); }
};

TEST_F(TwelveFields, TheNewestValuationWritesTheMarketValue) {
    std::optional<double> written;
    committed([&] {
        // The latest date stands second of three, and of its two amounts the high one, 200000.0,
        // is written.
        written = ExtendedRecords::replaceValuations(db.get(), item,
                                                     {valuation(middle, 80000.0, 120000.0),
                                                      valuation(late, 150000.0, 200000.0),
                                                      valuation(early, 1000.0, 2000.0)});
    });
    EXPECT_EQ(written, 200000.0);
    EXPECT_EQ(twelve(item).SZJG, 200000.0);
    // The neighbour still holds the fixture's 1000.0, so the write reached the one item only.
    EXPECT_EQ(twelve(other).SZJG, 1000.0);

    // The newest removed: the one before it speaks again.
    committed([&] {
        // The call replaces the whole list, so leaving out the late valuation removes it. The
        // middle one is then the newest and gives its high amount.
        written = ExtendedRecords::replaceValuations(
            db.get(), item, {valuation(middle, 80000.0, 120000.0), valuation(early, 1000.0, 2000.0)});
    });
    EXPECT_EQ(written, 120000.0);
    EXPECT_EQ(twelve(item).SZJG, 120000.0);

    // Rolled back, the value is as it was with the valuations.
    rolledBack([&] { ExtendedRecords::replaceValuations(db.get(), item, {valuation(late, 5.0, 6.0)}); });
    // The field is written within the caller's transaction: had the call committed by itself, 6.0
    // would stand here.
    EXPECT_EQ(twelve(item).SZJG, 120000.0);
}

TEST_F(TwelveFields, ValuationsWithoutAnAmountLeaveTheValueTheUserEntered) {
    // Starts with a value, so that the nullopt expected below can only come from the call.
    std::optional<double> written = 0.0;
    committed([&] {
        written =
            ExtendedRecords::replaceValuations(db.get(), item, {valuation(late, std::nullopt, std::nullopt)});
    });
    EXPECT_EQ(written, std::nullopt);
    EXPECT_EQ(twelve(item).SZJG, 1000.0);
    // An empty list does not clear the field either.
    committed([&] { written = ExtendedRecords::replaceValuations(db.get(), item, {}); });
    EXPECT_EQ(written, std::nullopt);
    EXPECT_EQ(twelve(item).SZJG, 1000.0);
}

// Nobody can tell an undated valuation or check from one older than what the fields hold.
TEST_F(TwelveFields, UndatedEntriesLeaveTheValueAndTheConditionTheUserEntered) {
    std::optional<double> value = 0.0;
    std::optional<QString> grade = QString();
    committed([&] {
        // The amounts are there, so only the missing date keeps 6.0 out of the field.
        value = ExtendedRecords::replaceValuations(db.get(), item, {valuation(none, 5.0, 6.0)});
        grade = ExtendedRecords::replaceConditions(db.get(), item, {check(none, QStringLiteral("完整"))});
    });
    EXPECT_EQ(value, std::nullopt);
    EXPECT_EQ(grade, std::nullopt);
    EXPECT_EQ(twelve(item).SZJG, 1000.0);
    EXPECT_EQ(twelve(item).CPPX, QStringLiteral("旧品相"));
}

TEST_F(TwelveFields, TheNewestConditionCheckWritesTheCondition) {
    std::optional<QString> written;
    committed([&] {
        written = ExtendedRecords::replaceConditions(db.get(), item,
                                                     {check(early, QStringLiteral("完整")),
                                                      check(late, QStringLiteral("残缺")),
                                                      check(middle, QStringLiteral("基本完整"))});
    });
    EXPECT_EQ(written, QStringLiteral("残缺"));
    EXPECT_EQ(twelve(item).CPPX, QStringLiteral("残缺"));
    EXPECT_EQ(twelve(other).CPPX, QStringLiteral("旧品相"));

    // A later check that gives no grade leaves the condition of the newest graded one.
    committed([&] {
        written = ExtendedRecords::replaceConditions(
            db.get(), item, {check(middle, QStringLiteral("严重残缺")), check(late, QString())});
    });
    EXPECT_EQ(written, QStringLiteral("严重残缺"));
    EXPECT_EQ(twelve(item).CPPX, QStringLiteral("严重残缺"));

    rolledBack(
        [&] { ExtendedRecords::replaceConditions(db.get(), item, {check(late, QStringLiteral("完整"))}); });
    EXPECT_EQ(twelve(item).CPPX, QStringLiteral("严重残缺"));

    // With every check gone the last grade written stays; the one from before the checks does not
    // come back.
    committed([&] { written = ExtendedRecords::replaceConditions(db.get(), item, {}); });
    EXPECT_EQ(written, std::nullopt);
    EXPECT_EQ(twelve(item).CPPX, QStringLiteral("严重残缺"));
}

TEST_F(TwelveFields, KeepEveryOtherColumnAsItWasNullsIncluded) {
    // A NULL price and a date in a longer text form are what rewriting the whole row could easily
    // change.
    run(QStringLiteral("UPDATE collinfo SET CPND='明代', GMJG=NULL, GMSJ='2001-02-03 00:00:00' WHERE ID=%1")
            .arg(item));
    // quote() turns NULL into the text NULL. Without it a single NULL would make the whole joined
    // string NULL, and changes in the other columns would go unseen. SZJG and CPPX are left out
    // because the calls below change them.
    const QString others =
        QStringLiteral(
            "SELECT quote(ID)||quote(CPBH)||quote(CPSL)||quote(CPND)||quote(CPCZ)||quote(CPCC)||"
            "quote(CPZL)||quote(GMSJ)||quote(GMJG)||quote(GMDD)||quote(BZ) FROM collinfo WHERE ID=%1")
            .arg(item);
    const QString before = value(others);
    committed([&] {
        ExtendedRecords::replaceValuations(db.get(), item, {valuation(late, 1.0, 2.0)});
        ExtendedRecords::replaceConditions(db.get(), item, {check(late, QStringLiteral("完整"))});
    });
    EXPECT_EQ(value(others), before);
    // Shows that the calls did write, so the equal strings above are not the result of nothing
    // having happened.
    EXPECT_EQ(twelve(item).SZJG, 2.0);
    EXPECT_EQ(twelve(item).CPPX, QStringLiteral("完整"));
}

} // namespace
} // namespace koravel
