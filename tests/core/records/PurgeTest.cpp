// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/backup/BackupFixture.h"

#include "core/backup/CatalogueItems.h"
#include "core/backup/DatabaseFiles.h"
#include "core/backup/OrphanRecords.h"
#include "core/database/SqliteCalls.h"
#include "core/database/Transaction.h"
#include "core/records/ExtendedRecords.h"
#include "core/records/ItemDocuments.h"
#include "core/records/StoragePlaces.h"

namespace koravel {
namespace {

// Every table that holds entries of an item, by its collid.
const QStringList& entryTables() {
    // The order matters: entriesOf() and each() both walk this list, and their results are
    // compared as lists. A table added here also needs a row from recordEverything(), or the check
    // for one row in each table fails.
    static const QStringList tables{
        QStringLiteral("mark"),      QStringLiteral("measurement"),    QStringLiteral("provenance"),
        QStringLiteral("valuation"), QStringLiteral("conditioncheck"), QStringLiteral("conditionpic"),
        QStringLiteral("itemplace"), QStringLiteral("placemove"),      QStringLiteral("document")};
    return tables;
}

// The sample's items are records 1 to 12, its orphans 13, 14 and 15.
class PurgedRecords : public test::BackupFixture {
protected:
    // Leaves exactly one row for the item in each table of entryTables(). Two tables are filled
    // indirectly: conditionpic by the picture linked to the check, and itemplace together with
    // placemove by the single move. The connection is local, so it is closed before a test starts
    // the purge.
    void recordEverything(int itemId) {
        const SqliteDatabase db = sqlite::openExisting(database());
        Transaction transaction(db.get(), QStringLiteral("test"));
        // The item needs a picture of its own, because both the mark and the condition check link
        // to it.
        const qint64 picture = DatabaseFiles::number(
            db.get(), QStringLiteral("select min(ID) from pic where collid=%1").arg(itemId));
        // Added before the provenance entry, which needs the document's ID for its link.
        const qint64 document = ItemDocuments::add(db.get(), itemId, QStringLiteral("证书.pdf"), "%PDF-1.4");
        ExtendedRecords::replaceMarks(db.get(), itemId, {{QStringLiteral("款"), {}, {}, {}, {}, picture}});
        ExtendedRecords::replaceMeasurements(db.get(), itemId,
                                             {{QStringLiteral("通高"), 7.0, QStringLiteral("cm")}});
        Provenance bought;
        bought.documentId = document;
        ExtendedRecords::replaceProvenance(db.get(), itemId, {bought});
        Valuation valued;
        valued.high = 10.0;
        ExtendedRecords::replaceValuations(db.get(), itemId, {valued});
        ConditionCheck checked;
        checked.pictureIds = {picture};
        ExtendedRecords::replaceConditions(db.get(), itemId, {checked});
        // The place is created by the first call and reused by later ones, so two recorded items
        // still share one place. The purge test relies on this when it counts the places.
        if (place == 0)
            place = StoragePlaces::add(db.get(), 0, QStringLiteral("书房"));
        StoragePlaces::moveItem(db.get(), itemId, place, QDate(2020, 1, 1), QString());
        transaction.commit();
    }

    // How many rows of each entry table the item has.
    QStringList entriesOf(int itemId) const {
        // Opens the database anew for each count, so the result is what the file holds after the
        // purge.
        const SqliteDatabase db = sqlite::openExisting(database());
        QStringList counts;
        for (const QString& table : entryTables())
            counts
                << table + QLatin1Char(' ') +
                       QString::number(DatabaseFiles::number(
                           db.get(),
                           QStringLiteral("select count(*) from %1 where collid=%2").arg(table).arg(itemId)));
        // Each entry reads like "mark 1", so a failed comparison names the table concerned.
        return counts;
    }

    // The expected counterpart of entriesOf(), with the same format and order and the same count
    // for each table.
    static QStringList each(int count) {
        QStringList counts;
        for (const QString& table : entryTables())
            counts << table + QLatin1Char(' ') + QString::number(count);
        return counts;
    }

    // The ID of the shared place, or 0 as long as none has been created.
    qint64 place = 0;
};

TEST_F(PurgedRecords, LoseTheirEntriesAndDocumentsWhileTheOthersKeepTheirs) {
    // Record 13 is an orphan and is purged; record 1 is in the catalogue and shows that nothing
    // else is touched.
    recordEverything(13);
    recordEverything(1);
    // Without this the later check for 0 rows would also pass if nothing had been recorded.
    ASSERT_EQ(entriesOf(13), each(1));
    ASSERT_TRUE(OrphanRecords::purge(collection, CatalogueItems::idsOfFile(tree()), {13}, backups));
    EXPECT_EQ(entriesOf(13), each(0));
    EXPECT_EQ(entriesOf(1), each(1));
    // The place is the user's, not the item's.
    const SqliteDatabase db = sqlite::openExisting(database());
    EXPECT_EQ(StoragePlaces::all(db.get()).size(), 1u);
}

TEST_F(PurgedRecords, AreStillPurgedFromADatabaseWithoutTheRecordTables) {
    for (const QString& table : entryTables())
        test::runSql(database(), QStringLiteral("drop table %1").arg(table));
    // The table of places is not in entryTables(), so it has to be dropped separately.
    test::runSql(database(), QStringLiteral("drop table place"));
    ASSERT_TRUE(OrphanRecords::purge(collection, CatalogueItems::idsOfFile(tree()), {13}, backups));
    const SqliteDatabase db = sqlite::openExisting(database());
    // The record itself must go even though none of the tables for its entries exists.
    EXPECT_EQ(DatabaseFiles::number(db.get(), QStringLiteral("select count(*) from collinfo where ID=13")),
              0);
}

} // namespace
} // namespace koravel
