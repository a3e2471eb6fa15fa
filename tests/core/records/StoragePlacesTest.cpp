// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/records/RecordsFixture.h"

#include "core/records/StoragePlaces.h"
#include "tests/support/core/ErrorOf.h"

namespace koravel {
namespace {

using test::errorOf;

// 书房 › 柜一 › 第二层 › 盒三, 书房 › 柜二, and 库房 beside 书房.
class Places : public test::RecordsFixture {
protected:
    // Checks the tree of storage places, the moves of an item between them and the history those
    // moves leave. The constructor plants six places for each test, and the tests change them
    // through committed or rolledBack, because a change outside a transaction is refused. move
    // sends the fixture's item to a place, path reads a place's names from the root down, and
    // record reads back where the item is and how it got there. Refusals arrive as errors, whose
    // text errorOf hands to the checks.
    Places() {
        // A place is added under its parent's ID, so each parent has to be added before the places
        // in it.
        committed([&] {
            // Parent 0 puts a place at the top of the tree.
            study = StoragePlaces::add(db.get(), 0, QStringLiteral("书房"));
            store = StoragePlaces::add(db.get(), 0, QStringLiteral("库房"));
            cabinet = StoragePlaces::add(db.get(), study, QStringLiteral("柜一"));
            secondCabinet = StoragePlaces::add(db.get(), study, QStringLiteral("柜二"));
            shelf = StoragePlaces::add(db.get(), cabinet, QStringLiteral("第二层"));
            // The spaces around the name are there on purpose: the tests expect it back trimmed,
            // as “盒三”.
            box = StoragePlaces::add(db.get(), shelf, QStringLiteral(" 盒三 "));
        });
    }

    // Gives back what moveItem returned: false means that the item was already in that place and
    // nothing was recorded.
    bool move(qint64 place, const QDate& date, const QString& reason) {
        bool moved = false;
        committed([&] { moved = StoragePlaces::moveItem(db.get(), item, place, date, reason); });
        return moved;
    }

    // Gives an empty list for 0 and for an ID that no place has.
    QStringList path(qint64 place) const { return StoragePlaces::path(db.get(), place); }

    // IDs of the planted places. 0 is no place's ID: it stands for the top of the tree as a parent
    // and for "in no place" as an item's place.
    qint64 study = 0, store = 0, cabinet = 0, secondCabinet = 0, shelf = 0, box = 0;
};

TEST_F(Places, FormATreeListedEachBeforeThePlacesInIt) {
    // The order is depth first: 库房 was added second but comes last, after everything inside 书房.
    const std::vector<StoragePlace> expected{{study, 0, QStringLiteral("书房")},
                                             {cabinet, study, QStringLiteral("柜一")},
                                             {shelf, cabinet, QStringLiteral("第二层")},
                                             {box, shelf, QStringLiteral("盒三")},
                                             {secondCabinet, study, QStringLiteral("柜二")},
                                             {store, 0, QStringLiteral("库房")}};
    EXPECT_EQ(StoragePlaces::all(db.get()), expected);
    EXPECT_EQ(path(box), QStringList({QStringLiteral("书房"), QStringLiteral("柜一"),
                                      QStringLiteral("第二层"), QStringLiteral("盒三")}));
    EXPECT_EQ(StoragePlaces::pathText(path(shelf)), QStringLiteral("书房 › 柜一 › 第二层"));
    // Neither "no place" nor an unknown ID is an error here; both have an empty path.
    EXPECT_TRUE(path(0).isEmpty());
    EXPECT_TRUE(path(9999).isEmpty());
}

TEST_F(Places, AnItemMovedGetsEachMoveInItsHistory) {
    // The item starts in no place, which is why the first move in its history has an empty origin.
    EXPECT_EQ(record(item).placeId, 0);
    EXPECT_TRUE(move(box, QDate(2020, 1, 2), QStringLiteral("入藏")));
    EXPECT_TRUE(move(store, QDate(2022, 5, 6), QStringLiteral("书房装修")));
    // Moving to where it is: no move.
    EXPECT_FALSE(move(store, QDate(2022, 5, 7), QStringLiteral("再次")));
    // A move needs neither a date nor a reason.
    EXPECT_TRUE(move(shelf, QDate(), QString()));

    const ExtendedRecord read = record(item);
    EXPECT_EQ(read.placeId, shelf);
    EXPECT_EQ(read.location, path(shelf));
    // Three entries for four calls, since the repeated move to 库房 left none. Each entry's origin
    // is the destination of the one before it, and places are held as path text, not as IDs.
    const std::vector<LocationMove> expected{
        {QDate(2020, 1, 2), QString(), QStringLiteral("书房 › 柜一 › 第二层 › 盒三"), QStringLiteral("入藏")},
        {QDate(2022, 5, 6), QStringLiteral("书房 › 柜一 › 第二层 › 盒三"), QStringLiteral("库房"),
         QStringLiteral("书房装修")},
        {QDate(), QStringLiteral("库房"), QStringLiteral("书房 › 柜一 › 第二层"), QString()}};
    EXPECT_EQ(read.moves, expected);
    // The second item shows that a move touches only the item it names.
    EXPECT_EQ(record(other).placeId, 0);
    EXPECT_TRUE(record(other).moves.empty());

    // Taken out of every place: still a move.
    EXPECT_TRUE(move(0, QDate(2024, 1, 1), QStringLiteral("借展")));
    EXPECT_EQ(record(item).placeId, 0);
    EXPECT_TRUE(record(item).location.isEmpty());
    // Leaving every place is recorded with an empty destination, after the earlier moves.
    EXPECT_EQ(record(item).moves.back(),
              (LocationMove{QDate(2024, 1, 1), QStringLiteral("书房 › 柜一 › 第二层"), QString(),
                            QStringLiteral("借展")}));
}

TEST_F(Places, AMoveRolledBackLeavesPlaceAndHistoryAsTheyWere) {
    // Committed first, so that there is both a place and a history entry for the rolled back move
    // to disturb.
    move(box, QDate(2020, 1, 2), QStringLiteral("入藏"));
    const ExtendedRecord before = record(item);
    rolledBack(
        [&] { StoragePlaces::moveItem(db.get(), item, store, QDate(2021, 1, 1), QStringLiteral("整理")); });
    EXPECT_EQ(record(item), before);
}

TEST_F(Places, RenamedPlacesShowTheirNewNameWhileTheHistoryKeepsTheOld) {
    move(shelf, QDate(2020, 1, 2), QString());
    // The renamed place is the parent of the one holding the item, so the location has to be put
    // together from the current names of all places on the way.
    committed([&] { StoragePlaces::rename(db.get(), cabinet, QStringLiteral("红木柜")); });
    EXPECT_EQ(StoragePlaces::pathText(record(item).location), QStringLiteral("书房 › 红木柜 › 第二层"));
    // The history keeps the text written when the item was moved, so a later rename does not reach
    // it.
    EXPECT_EQ(record(item).moves.at(0).to, QStringLiteral("书房 › 柜一 › 第二层"));
}

TEST_F(Places, AreRemovedOnlyWhenEmptyAndTheHistoryOutlivesThem) {
    move(box, QDate(2020, 1, 2), QString());
    committed([&] {
        // The shelf holds no item itself, but the box inside it is enough to refuse its removal.
        const QString holdsPlaces = errorOf([&] { StoragePlaces::remove(db.get(), shelf); });
        EXPECT_TRUE(holdsPlaces.contains(QStringLiteral("还有别的位置"))) << holdsPlaces.toStdString();
        // The box has no places in it, so here it is the stored item that blocks the removal, and
        // the message gives the full path.
        const QString holdsItems = errorOf([&] { StoragePlaces::remove(db.get(), box); });
        EXPECT_TRUE(holdsItems.contains(QStringLiteral("书房 › 柜一 › 第二层 › 盒三”中还存放着藏品")))
            << holdsItems.toStdString();
        const QString missing = errorOf([&] { StoragePlaces::remove(db.get(), 9999); });
        EXPECT_TRUE(missing.contains(QStringLiteral("9999"))) << missing.toStdString();
    });
    // The transaction around the three refusals was committed, and still all six places are there.
    EXPECT_EQ(StoragePlaces::all(db.get()).size(), 6u);

    // Moving the item out empties the box, which can then be removed.
    move(store, QDate(2021, 1, 1), QString());
    committed([&] { StoragePlaces::remove(db.get(), box); });
    EXPECT_TRUE(path(box).isEmpty());
    // Entry 1 is the move out of the box; its origin stays readable although the box no longer
    // exists.
    EXPECT_EQ(record(item).moves.at(1).from, QStringLiteral("书房 › 柜一 › 第二层 › 盒三"));
    committed([&] {
        const QString gone =
            errorOf([&] { StoragePlaces::moveItem(db.get(), item, box, QDate(2022, 1, 1), QString()); });
        EXPECT_TRUE(gone.contains(QStringLiteral("没有编号为 %1 的位置").arg(box))) << gone.toStdString();
    });
    // The refused move to the removed box leaves the item where it was.
    EXPECT_EQ(record(item).placeId, store);
}

TEST_F(Places, NamesAreRefusedWhenEmptyHoldingTheSeparatorOrTakenBesideThem) {
    // Each message is only the part of the error text that tells this refusal from the others.
    const struct {
        const char* what;
        qint64 parent;
        QString name;
        const char* message;
    } cases[] = {
        {"empty", 0, QStringLiteral("  "), "不能为空"},
        {"separator", study, QStringLiteral("柜 › 三"), "不能含有“›”"},
        {"taken beside it", study, QStringLiteral("柜一"), "已有名为“柜一”"},
        {"taken once trimmed", 0, QStringLiteral(" 库房"), "已有名为“库房”"},
        {"in no place", 9999, QStringLiteral("柜"), "没有编号为 9999 的位置"},
    };
    // All cases share one transaction, so a refusal must leave it usable for the additions that
    // follow.
    committed([&] {
        for (const auto& c : cases) {
            const QString message = errorOf([&] { StoragePlaces::add(db.get(), c.parent, c.name); });
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.message)))
                << c.what << ": " << message.toStdString();
        }
        // Renaming is held to the same rule as adding: no two places with one name under the same
        // parent.
        const QString renamed =
            errorOf([&] { StoragePlaces::rename(db.get(), secondCabinet, QStringLiteral("柜一")); });
        EXPECT_TRUE(renamed.contains(QStringLiteral("已有名为“柜一”"))) << renamed.toStdString();
        // The same name in another place is another place.
        EXPECT_NE(StoragePlaces::add(db.get(), store, QStringLiteral("柜一")), 0);
        // Renaming a place to its own name is no clash.
        StoragePlaces::rename(db.get(), cabinet, QStringLiteral("柜一"));
    });
    // The six planted places and 柜一 in 库房; none of the refused names was added.
    EXPECT_EQ(StoragePlaces::all(db.get()).size(), 7u);
}

TEST_F(Places, ChangeOnlyInsideATransaction) {
    const QString message = errorOf([&] { StoragePlaces::add(db.get(), 0, QStringLiteral("客厅")); });
    EXPECT_TRUE(message.contains(QStringLiteral("事务"))) << message.toStdString();
    // The item and the box both exist, so the lack of a transaction is the only reason to refuse.
    const QString moved = errorOf([&] { StoragePlaces::moveItem(db.get(), item, box, QDate(), QString()); });
    EXPECT_TRUE(moved.contains(QStringLiteral("事务"))) << moved.toStdString();
    EXPECT_EQ(StoragePlaces::all(db.get()).size(), 6u);
    EXPECT_EQ(record(item).placeId, 0);
}

} // namespace
} // namespace koravel
