// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/backup/BackupFixture.h"

#include "core/backup/BackupJson.h"
#include "core/backup/CatalogueItems.h"
#include "core/backup/CollectionRestore.h"
#include "core/backup/CollectionVerifier.h"
#include "core/backup/Compaction.h"
#include "core/backup/DeletedItemNames.h"
#include "core/backup/OrphanRecords.h"
#include "core/database/DatabaseConnection.h"
#include "core/database/DatabaseQuery.h"
#include "tests/support/core/ErrorOf.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace koravel {
namespace {

// The sample's items are records 1 to 12, its orphans 13, 14 and 15, each with two pictures.
class Orphans : public test::BackupFixture {
protected:
    // The base class has to make the collection first, since both the tree and the database are
    // read or changed here. treeIds holds the ids the tree file names, so the orphans are missing
    // from it. The insert adds four previews, two for record 1 and two for record 13.
    void SetUp() override {
        BackupFixture::SetUp();
        treeIds = CatalogueItems::idsOfFile(tree());
        // Previews of the pictures of item 1 and of orphan 13.
        test::runSql(database(), QStringLiteral("insert into picpreview (picid, preview) "
                                                "select ID, x'FFD8' from pic where collid in (1, 13)"));
    }

    // The statement must name its result column v, because the value is read by that name. Each
    // call opens its own connection, so it reads what the code under test left in the database.
    QString value(const QString& sql) const {
        DatabaseConnection connection(database());
        DatabaseQuery query(connection);
        query.addLine(sql);
        query.open();
        return query.readText(QStringLiteral("v"));
    }

    int count(const QString& sql) const { return value(sql).toInt(); }

    std::set<int> treeIds;
};

// Only record 14 gets a noted name. Record 13 therefore shows what an orphan without a note looks
// like: the placeholder name and an empty deletion time. The indexed checks also fix the order of
// the list, by ascending id.
TEST_F(Orphans, AreTheRecordsNoNodeRefersToWithTheirNamesAndPictures) {
    DeletedItemNames::note(database(), {{14, QStringLiteral("青花瓷瓶")}});
    const std::vector<OrphanRecord> orphans = OrphanRecords::list(database(), treeIds);
    ASSERT_EQ(orphans.size(), 3u);
    EXPECT_EQ(orphans[0].id, 13);
    EXPECT_EQ(orphans[0].name, QStringLiteral("未命名"));
    EXPECT_TRUE(orphans[0].deleted.isEmpty());
    EXPECT_EQ(orphans[1].id, 14);
    EXPECT_EQ(orphans[1].name, QStringLiteral("青花瓷瓶"));
    EXPECT_TRUE(QDateTime::fromString(orphans[1].deleted, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
    EXPECT_EQ(orphans[2].id, 15);
    for (const OrphanRecord& orphan : orphans) {
        EXPECT_EQ(orphan.pictures, 2);
        EXPECT_EQ(orphan.firstPicture,
                  count(QStringLiteral("select min(ID) as v from pic where collid=%1").arg(orphan.id)));
    }
    const QJsonObject line = QJsonDocument::fromJson(BackupJson::of(orphans[1])).object();
    EXPECT_EQ(line.value(QStringLiteral("id")).toInt(), 14);
    EXPECT_EQ(line.value(QStringLiteral("name")).toString(), QStringLiteral("青花瓷瓶"));
    EXPECT_EQ(line.value(QStringLiteral("pictures")).toInt(), 2);
}

TEST_F(Orphans, ANameNotedAgainIsReplacedAndReadingMakesNoTable) {
    // This read has to come before the first note: only then does the count of zero below show
    // that reading a name does not create the deleteditem table.
    EXPECT_EQ(DeletedItemNames::of(database(), 14).name, QStringLiteral("未命名"));
    EXPECT_EQ(count(QStringLiteral("select count(*) as v from sqlite_master where name='deleteditem'")), 0);
    DeletedItemNames::note(database(), {{14, QStringLiteral("旧名")}, {15, QString()}});
    DeletedItemNames::note(database(), {{14, QStringLiteral("新名")}});
    EXPECT_EQ(DeletedItemNames::of(database(), 14).name, QStringLiteral("新名"));
    // An item whose name was empty reads as unnamed, as one never noted.
    EXPECT_EQ(DeletedItemNames::of(database(), 15).name, QStringLiteral("未命名"));
}

TEST_F(Orphans, PurgedTogetherWithPicturesPreviewsAndNamesAfterABackup) {
    DeletedItemNames::note(database(), {{13, QStringLiteral("铜镜")}, {15, QStringLiteral("玉佩")}});
    // Taken after the names are noted and before the purge, as the state that the safety backup
    // must bring back at the end.
    const QList<QByteArray> before = test::tableRows(database());
    // Of the two purged records only 13 has a noted name, so the purge must also cope with one
    // that has none, while the name of 15 must survive.
    const std::optional<QString> safety = OrphanRecords::purge(collection, treeIds, {13, 14}, backups);
    ASSERT_TRUE(safety);
    EXPECT_TRUE(CollectionVerifier::archive(*safety).ok());

    EXPECT_EQ(count(QStringLiteral("select count(*) as v from collinfo where ID in (13, 14)")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) as v from pic where collid in (13, 14)")), 0);
    // A preview refers to a picture and not to a record, so one left behind shows up as a picid
    // without a row in pic.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) as v from picpreview where picid not in (select ID from pic)")),
        0);
    EXPECT_EQ(count(QStringLiteral("select count(*) as v from deleteditem where id=13")), 0);
    // The rest is as it was: the other orphan with its name, the items with their previews.
    EXPECT_EQ(count(QStringLiteral("select count(*) as v from pic where collid=15")), 2);
    EXPECT_EQ(DeletedItemNames::of(database(), 15).name, QStringLiteral("玉佩"));
    // Of the four previews from SetUp(), the two of record 13 are gone and the two of item 1 stay.
    EXPECT_EQ(count(QStringLiteral("select count(*) as v from picpreview")), 2);
    // The 12 items and orphan 15 remain, 13 records in all.
    EXPECT_EQ(count(QStringLiteral("select count(*) as v from collinfo")), spec.items + 1);

    // The safety backup holds what was purged.
    const QString restored = root.file(QStringLiteral("restored"));
    ASSERT_TRUE(CollectionRestore::restore(*safety, restored, root.file(QStringLiteral("safety"))));
    EXPECT_EQ(test::tableRows(QDir(restored).filePath(QStringLiteral("Database.dat"))), before);
}

TEST_F(Orphans, APurgeOfARecordTheCatalogueNamesIsRefusedWhole) {
    const QList<QByteArray> before = test::tableRows(database());
    // Item 1 is in the catalogue in memory and on disk; item 2 only on disk.
    std::set<int> inMemory = treeIds;
    inMemory.erase(2);
    // 99 is neither in the catalogue nor a record of the sample. Each call also lists 13, a real
    // orphan, so a purge that removed the valid ids before checking the others would show in the
    // row comparison below.
    for (const int id : {1, 2, 99}) {
        const QString message = test::errorOf([&] {
            OrphanRecords::purge(collection, inMemory, {13, id}, backups);
        });
        EXPECT_TRUE(message.contains(QStringLiteral("编号 %1").arg(id))) << message.toStdString();
    }
    EXPECT_EQ(test::tableRows(database()), before);
    // The refusal has to come before the safety backup is made, not just before the deletion.
    EXPECT_TRUE(test::entriesOf(backups).isEmpty());
}

TEST_F(Orphans, APurgeThatFailsHalfWayRemovesNothing) {
    // The trigger stops the delete of record 14 only. In SQLite raise(abort) undoes just the
    // statement it interrupts, so anything removed by earlier statements comes back only if the
    // purge rolls its whole transaction back.
    test::runSql(database(), QStringLiteral("create trigger refuse before delete on collinfo when old.ID=14 "
                                            "begin select raise(abort, 'refused'); end"));
    const QList<QByteArray> before = test::tableRows(database());
    const QString message = test::errorOf([&] {
        OrphanRecords::purge(collection, treeIds, {13, 14}, backups);
    });
    EXPECT_TRUE(message.contains(QStringLiteral("refused"))) << message.toStdString();
    EXPECT_EQ(test::tableRows(database()), before);
}

class Compacting : public Orphans {
protected:
    // The sizes must be set before the inherited SetUp() makes the collection. Large pictures make
    // up nearly all of the file: 12 items keep 24 pictures and 10 orphans give up 20, so about
    // 24/44, or 0.55, of it should remain after compaction, below the two thirds the test asks
    // for.
    void SetUp() override {
        spec.pictureBytes = 60000;
        spec.orphans = 10;
        Orphans::SetUp();
    }
};

TEST_F(Compacting, ShrinksTheDatabaseAfterAPurge) {
    EXPECT_FALSE(Compaction::isWorthOffering(Compaction::freePageFraction(database())));
    std::vector<int> orphanIds;
    for (const OrphanRecord& orphan : OrphanRecords::list(database(), treeIds))
        orphanIds.push_back(orphan.id);
    ASSERT_TRUE(OrphanRecords::purge(collection, treeIds, orphanIds, backups));
    // Deleting rows leaves their pages in the file as free pages, so the purge raises this
    // fraction and it takes the compaction to make the file smaller.
    const double free = Compaction::freePageFraction(database());
    EXPECT_TRUE(Compaction::isWorthOffering(free)) << free;
    // Read after the purge, because compaction must keep exactly the rows that are left by then.
    const QList<QByteArray> rows = test::tableRows(database());

    const std::optional<Compaction::Result> compacted = Compaction::compact(collection, backups);
    ASSERT_TRUE(compacted);
    EXPECT_LT(compacted->after, compacted->before);
    EXPECT_EQ(compacted->after, QFileInfo(database()).size());
    EXPECT_LT(compacted->after, compacted->before * 2 / 3);
    // Exact comparison is fine here: with no free pages the fraction is zero without any rounding.
    EXPECT_EQ(Compaction::freePageFraction(database()), 0.0);
    EXPECT_EQ(test::tableRows(database()), rows);
    EXPECT_TRUE(CollectionVerifier::folder(collection).ok());
    EXPECT_TRUE(CollectionVerifier::archive(compacted->safetyBackup).ok());

    const QJsonObject json = QJsonDocument::fromJson(BackupJson::of(*compacted)).object();
    EXPECT_EQ(json.value(QStringLiteral("before")).toInteger(), compacted->before);
    EXPECT_EQ(json.value(QStringLiteral("after")).toInteger(), compacted->after);
}

} // namespace
} // namespace koravel
