// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/collection/CollectionOpening.h"

#include "core/backup/CollectionRestore.h"
#include "core/backup/CollectionVerifier.h"
#include "core/backup/DatabaseFiles.h"
#include "core/backup/RestoreJournal.h"
#include "core/database/DatabaseFileCreator.h"
#include "core/database/SqliteCalls.h"
#include "core/database/Transaction.h"
#include "core/records/ExtendedRecords.h"
#include "core/records/RecordTables.h"
#include "core/store/CollectionSchema.h"
#include "core/store/CollectionStore.h"
#include "tests/core/backup/SampleCollection.h"
#include "tests/support/core/ErrorOf.h"
#include "tests/support/core/OlderDatabase.h"
#include "tests/support/core/TempFolder.h"
#include "tests/support/core/Unprivileged.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::schemaBeforeTheRecords;

// A sample collection (tree.xml and Database.dat, items 1 to 4 with two pictures each) whose
// database is of an older version, and a folder for backups beside it.
class OlderCollection : public testing::Test {
protected:
    // Tests what happens to a collection between choosing it and reading it: an older database is
    // backed up and brought to the latest version, and a restore that was cut short is completed.
    // The tests build a collection of a given version with make(), note its rows or bytes, call
    // CollectionOpening and compare. They share one temporary root, with the collection and the
    // backups as folders in it. Where no upgrade is due or possible, the checks are the same in
    // reverse: equal versions, an empty backup path, unchanged contents and no entries among the
    // backups.
    void make(int version) {
        QDir().mkpath(collection);
        // This has to come before makeCollection(), which creates the database only if it is
        // missing and so fills the older one made here.
        DatabaseFileCreator::createIfMissing(database(), schemaBeforeTheRecords(version));
        test::SampleSpec sample;
        sample.items = 4;
        sample.orphans = 1;
        test::makeCollection(collection, sample);
        // A failed ASSERT leaves only make(), not the test that called it. It would fail here if a
        // database of another version were already in the folder.
        ASSERT_EQ(storedVersion(), version);
        ASSERT_FALSE(hasRecordTables());
    }

    QString database() const { return QDir(collection).filePath(QStringLiteral("Database.dat")); }
    QString tree() const { return QDir(collection).filePath(QStringLiteral("tree.xml")); }

    int storedVersion() const {
        // Each call opens the file anew and so sees what is stored, not the state of some
        // connection held by the test.
        const SqliteDatabase db = sqlite::openExisting(database());
        return int(DatabaseFiles::number(db.get(), QStringLiteral("PRAGMA user_version")));
    }

    bool hasRecordTables() const {
        const SqliteDatabase db = sqlite::openExisting(database());
        return RecordTables::present(db.get());
    }

    // The twelve fields of every record, as the program's store reads them, and the columns of
    // collinfo: what a program that knows only those sees.
    QStringList twelveFieldReading() const {
        QStringList seen;
        const SqliteDatabase db = sqlite::openExisting(database());
        DatabaseFiles::forEachRow(
            db.get(), QStringLiteral("select name, type from pragma_table_info('collinfo')"),
            [&](sqlite3_stmt* row) {
                seen << DatabaseFiles::text(row, 0) + QLatin1Char(' ') + DatabaseFiles::text(row, 1);
            });
        CollectionStore store(database());
        // The five IDs are the four items and the one orphan. A record that is gone leaves a
        // "none" line, so a loss shows up in the comparison.
        for (int id = 1; id <= 5; ++id) {
            const std::optional<ItemRecord> record = store.readItem(id);
            if (!record) {
                seen << QStringLiteral("%1 none").arg(id);
                continue;
            }
            seen << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                        .arg(id)
                        .arg(record->CPBH)
                        .arg(record->CPSL)
                        .arg(record->CPND)
                        .arg(record->GMJG)
                        .arg(record->BZ)
                        .arg(store.pictures(id).size());
        }
        return seen;
    }

    // zeroblob(n) makes a blob of n zero bytes; these tests care about the size of a preview, not
    // its picture. The IDs 1 and 2 are the two pictures of the first record.
    void addPreviews(qsizetype small, qsizetype large) const {
        test::runSql(database(),
                     QStringLiteral("insert into picpreview (picid, preview) values (1, zeroblob(%1)), "
                                    "(2, zeroblob(%2))")
                         .arg(small)
                         .arg(large));
    }

    // Must stay the first member, since the two paths below are initialised from it in the order
    // of declaration.
    test::TempFolder root;
    QString collection = root.file(QStringLiteral("collection"));
    QString backups = root.file(QStringLiteral("backups"));
};

TEST_F(OlderCollection, IsBackedUpThenGetsTheRecordTablesAndReadsAsBeforeWithTheTwelveFields) {
    make(CollectionSchema::previewsMarked);
    // Both readings are taken before the upgrade: the raw rows show that the stored values stay,
    // and the store's reading shows that the program still understands them.
    const QList<QByteArray> rows = test::tableRows(database());
    const QStringList twelve = twelveFieldReading();

    const std::optional<CollectionOpening::Upgrade> upgraded =
        CollectionOpening::upgrade(collection, backups);
    ASSERT_TRUE(upgraded);
    EXPECT_EQ(upgraded->from, CollectionSchema::previewsMarked);
    EXPECT_EQ(upgraded->to, CollectionSchema::latest);
    EXPECT_EQ(storedVersion(), CollectionSchema::latest);
    EXPECT_TRUE(hasRecordTables());
    EXPECT_EQ(test::tableRows(database()), rows);
    EXPECT_EQ(twelveFieldReading(), twelve);

    // The backup was taken before: it holds the database as it was.
    EXPECT_EQ(QFileInfo(upgraded->backup).absolutePath(), QDir(backups).absolutePath());
    EXPECT_TRUE(CollectionVerifier::archive(upgraded->backup).ok());
    // The backup is restored to a folder of its own, so the upgraded collection stays as it is for
    // the checks further down.
    const QString restored = root.file(QStringLiteral("restored"));
    ASSERT_TRUE(CollectionRestore::restore(upgraded->backup, restored, root.file(QStringLiteral("safety"))));
    {
        // The older state is checked on the restored copy: had the backup been taken after the
        // upgrade, it would have the latest version and the record tables.
        const SqliteDatabase old =
            sqlite::openExisting(QDir(restored).filePath(QStringLiteral("Database.dat")));
        EXPECT_EQ(DatabaseFiles::number(old.get(), QStringLiteral("PRAGMA user_version")),
                  CollectionSchema::previewsMarked);
        EXPECT_FALSE(RecordTables::present(old.get()));
    }
    EXPECT_EQ(test::tableRows(QDir(restored).filePath(QStringLiteral("Database.dat"))), rows);

    // The records can be written now.
    const SqliteDatabase db = sqlite::openExisting(database());
    {
        // The marks are written within a transaction and count only once it is committed; the
        // block ends it before they are read back.
        Transaction transaction(db.get(), QStringLiteral("test"));
        ExtendedRecords::replaceMarks(
            db.get(), 1, {{QStringLiteral("大清康熙年制"), QStringLiteral("年款"), {}, {}, {}, 0}});
        transaction.commit();
    }
    EXPECT_EQ(ExtendedRecords::read(db.get(), 1).marks.at(0).text, QStringLiteral("大清康熙年制"));
    // Writing to the new tables must not show in the twelve fields either.
    EXPECT_EQ(twelveFieldReading(), twelve);
}

TEST_F(OlderCollection, TakesTheStepsInOrderSoThatThePreviewMarkKeepsItsMeaning) {
    // The limit itself still counts as small, and one byte more makes a preview large, so the pair
    // tests both sides of the bound.
    const qsizetype small = CollectionSchema::trustedPreviewSize;
    const qsizetype large = CollectionSchema::trustedPreviewSize + 1;
    const struct {
        int version;
        // Whether the large preview can be trusted: only once the database was marked.
        bool largeKept;
    } cases[] = {{0, false}, {CollectionSchema::previewsMarked, true}};
    // Both versions must end at the latest one, but from version 0 the large preview reads as
    // empty throughout, while from the marked version it keeps its full size.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        make(c.version);
        addPreviews(small, large);
        // Run three times, before and after the write and after the upgrade, since the reading
        // must not change at any of these points. A new store is opened each time.
        const auto expectPreviews = [&] {
            CollectionStore store(database());
            EXPECT_EQ(store.readPreview(1).size(), small);
            EXPECT_EQ(store.readPreview(2).size(), c.largeKept ? large : 0);
        };
        expectPreviews();
        // The store uses the database as it finds it: an unmarked one takes no new preview, and
        // no step is taken but at the opening.
        CollectionStore(database()).writePreview(3, QByteArray(10, 'p'));
        EXPECT_EQ(storedVersion(), c.version);
        EXPECT_FALSE(hasRecordTables());
        expectPreviews();

        const std::optional<CollectionOpening::Upgrade> upgraded =
            CollectionOpening::upgrade(collection, backups);
        ASSERT_TRUE(upgraded);
        EXPECT_EQ(upgraded->from, c.version);
        EXPECT_EQ(storedVersion(), CollectionSchema::latest);
        EXPECT_TRUE(hasRecordTables());
        // This is where the order matters. If a database of version 0 were marked with the large
        // preview still in it, that preview would now be read as a good one.
        expectPreviews();
        // The next round needs an empty place: make() would otherwise keep the upgraded database,
        // and its check of the version would fail.
        QDir(collection).removeRecursively();
    }
}

TEST_F(OlderCollection, ADatabaseOfTheFirstVersionHasItsUntrustedPreviewsWeededOutByTheUpgrade) {
    make(0);
    addPreviews(CollectionSchema::trustedPreviewSize, CollectionSchema::trustedPreviewSize + 1);
    const std::optional<CollectionOpening::Upgrade> upgraded =
        CollectionOpening::upgrade(collection, backups);
    ASSERT_TRUE(upgraded);
    EXPECT_EQ(upgraded->from, 0);
    EXPECT_EQ(storedVersion(), CollectionSchema::latest);
    EXPECT_TRUE(hasRecordTables());
    const SqliteDatabase db = sqlite::openExisting(database());
    // Looks into the table itself, because the store gives an empty preview for a row it does not
    // accept as well as for a missing one. The next query shows that the small preview is the one
    // that stayed.
    EXPECT_EQ(DatabaseFiles::number(db.get(), QStringLiteral("select count(*) from picpreview")), 1);
    EXPECT_EQ(DatabaseFiles::number(db.get(), QStringLiteral("select picid from picpreview")), 1);
}

// A database of the first version without the preview table gets it, as a new database has it.
TEST_F(OlderCollection, ADatabaseWithoutThePreviewTableGetsItWithTheUpgrade) {
    make(0);
    // Removes a table that the older schema already has, to get a database that lacks it.
    test::runSql(database(), QStringLiteral("drop table picpreview"));
    ASSERT_TRUE(CollectionOpening::upgrade(collection, backups));
    const SqliteDatabase db = sqlite::openExisting(database());
    EXPECT_TRUE(DatabaseFiles::hasTable(db.get(), QStringLiteral("picpreview")));
    CollectionStore store(database());
    // A store writes no new preview to an unmarked database, so reading this one back shows that
    // the table is there and that the mark was set as well.
    store.writePreview(1, QByteArray(100000, 'p'));
    EXPECT_EQ(store.readPreview(1).size(), 100000);
}

TEST_F(OlderCollection, AStepThatFailsLeavesTheDatabaseAsItWas) {
    make(CollectionSchema::previewsMarked);
    // A table of that name, made by some other tool, stands in the way of the record tables.
    test::runSql(database(), QStringLiteral("create table document (note text)"));
    addPreviews(10, 10);
    const QList<QByteArray> rows = test::tableRows(database());
    // The database is used as it is then: the owner is not locked out of the collection.
    const std::optional<CollectionOpening::Upgrade> left = CollectionOpening::upgrade(collection, backups);
    ASSERT_TRUE(left);
    EXPECT_TRUE(left->problem.contains(QStringLiteral("无法升级收藏数据库"))) << left->problem.toStdString();
    EXPECT_TRUE(left->problem.contains(QStringLiteral("按原样使用"))) << left->problem.toStdString();
    EXPECT_EQ(left->to, CollectionSchema::previewsMarked);
    EXPECT_TRUE(CollectionVerifier::archive(left->backup).ok());
    EXPECT_EQ(storedVersion(), CollectionSchema::previewsMarked);
    EXPECT_FALSE(hasRecordTables());
    EXPECT_EQ(test::tableRows(database()), rows);
}

TEST_F(OlderCollection, ABackupThatIsCancelledLeavesTheDatabaseAsItWas) {
    make(0);
    addPreviews(10, CollectionSchema::trustedPreviewSize + 1);
    const QList<QByteArray> rows = test::tableRows(database());

    const std::optional<CollectionOpening::Upgrade> cancelled =
        CollectionOpening::upgrade(collection, backups, [](double fraction) { return fraction < 0.5; });
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(storedVersion(), 0);
    EXPECT_TRUE(test::entriesOf(backups).isEmpty());
}

// The backup before the upgrade fails: the database is left as it was and used as it is, with a
// word saying why and what the run goes without; the upgrade comes at a later opening.
TEST_F(OlderCollection, ABackupThatFailsLeavesTheDatabaseToBeUsedAsItIs) {
    make(0);
    addPreviews(10, CollectionSchema::trustedPreviewSize + 1);
    const QList<QByteArray> rows = test::tableRows(database());
    // A file where the backup folder would be made.
    const QString notAFolder = root.file(QStringLiteral("not-a-folder"));
    test::writeFileBytes(notAFolder, "x");
    const std::optional<CollectionOpening::Upgrade> left = CollectionOpening::upgrade(collection, notAFolder);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->from, 0);
    EXPECT_EQ(left->to, 0);
    EXPECT_TRUE(left->backup.isEmpty());
    for (const QString& said : {QStringLiteral("无法建立备份文件夹"), QStringLiteral("按原样使用数据库"),
                                QStringLiteral("不能记录款识"), QStringLiteral("保存图片的转向")})
        EXPECT_TRUE(left->problem.contains(said)) << left->problem.toStdString();
    EXPECT_EQ(storedVersion(), 0);
    EXPECT_FALSE(hasRecordTables());
    EXPECT_EQ(test::tableRows(database()), rows);

    const std::optional<CollectionOpening::Upgrade> later = CollectionOpening::upgrade(collection, backups);
    ASSERT_TRUE(later);
    EXPECT_TRUE(later->problem.isEmpty()) << later->problem.toStdString();
    EXPECT_EQ(later->to, CollectionSchema::latest);
}

// What the run goes without depends on the version left: the record tables came at version 2.
TEST_F(OlderCollection, ADatabaseLeftAsItIsIsToldWhatItLacks) {
    make(CollectionSchema::previewsMarked);
    test::runSql(database(), QStringLiteral("PRAGMA user_version = %1").arg(CollectionSchema::pictureTurns));
    test::runSql(database(), QStringLiteral("create table picturn (picid INTEGER PRIMARY KEY, orientation "
                                            "INTEGER NOT NULL, quarters INTEGER NOT NULL DEFAULT 0)"));
    const QString notAFolder = root.file(QStringLiteral("not-a-folder"));
    test::writeFileBytes(notAFolder, "x");
    const std::optional<CollectionOpening::Upgrade> left = CollectionOpening::upgrade(collection, notAFolder);
    ASSERT_TRUE(left);
    EXPECT_TRUE(left->problem.contains(QStringLiteral("按原样使用数据库"))) << left->problem.toStdString();
    EXPECT_FALSE(left->problem.contains(QStringLiteral("不能"))) << left->problem.toStdString();
}

// A tree.xml that does not load is the catalogue's to report; no backup could hold it, and the
// database waits for an opening where it loads, without a word of its own.
TEST_F(OlderCollection, ACatalogueThatDoesNotLoadLeavesTheUpgradeForLater) {
    make(0);
    const QByteArray catalogue = test::fileBytes(tree());
    test::writeFileBytes(tree(), "<CollFload Name=\"x\"><Coll");
    const QByteArray before = test::fileBytes(database());
    const std::optional<CollectionOpening::Upgrade> waiting = CollectionOpening::upgrade(collection, backups);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->to, 0);
    EXPECT_TRUE(waiting->problem.isEmpty()) << waiting->problem.toStdString();
    EXPECT_EQ(test::fileBytes(database()), before);
    EXPECT_TRUE(test::entriesOf(backups).isEmpty());

    test::writeFileBytes(tree(), catalogue);
    const std::optional<CollectionOpening::Upgrade> upgraded =
        CollectionOpening::upgrade(collection, backups);
    ASSERT_TRUE(upgraded);
    EXPECT_EQ(upgraded->to, CollectionSchema::latest);
}

// Without tree.xml no backup could hold the collection with its catalogue: the upgrade waits
// until the catalogue has been saved once.
TEST_F(OlderCollection, WithoutItsCatalogueTheUpgradeWaitsUntilTheCatalogueIsSaved) {
    make(0);
    // Kept in memory so that the same catalogue can be put back for the second half of the test.
    const QByteArray catalogue = test::fileBytes(tree());
    QFile::remove(tree());
    const QByteArray before = test::fileBytes(database());
    const std::optional<CollectionOpening::Upgrade> waiting = CollectionOpening::upgrade(collection, backups);
    // Waiting is a result of its own and not a cancellation: the optional is filled, `from` equals
    // `to`, and no backup is named.
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->from, 0);
    EXPECT_EQ(waiting->to, 0);
    EXPECT_TRUE(waiting->backup.isEmpty());
    // Whole files are compared here, which is stricter than comparing rows: even a changed header
    // would be noticed.
    EXPECT_EQ(test::fileBytes(database()), before);
    EXPECT_TRUE(test::entriesOf(backups).isEmpty());

    test::writeFileBytes(tree(), catalogue);
    const std::optional<CollectionOpening::Upgrade> upgraded =
        CollectionOpening::upgrade(collection, backups);
    ASSERT_TRUE(upgraded);
    EXPECT_EQ(upgraded->to, CollectionSchema::latest);
    EXPECT_FALSE(upgraded->backup.isEmpty());
}

// A database that cannot be written is used as it is: no backup is made of it at every opening
// for an upgrade that cannot be taken.
TEST_F(OlderCollection, AReadOnlyDatabaseIsLeftAsItIsWithoutABackup) {
    make(0);
    const QByteArray before = test::fileBytes(database());
    // The file's own permissions forbid writing, and the folders below forbid it to other users,
    // so neither the database nor a file beside it can be written.
    ASSERT_TRUE(QFile::setPermissions(database(), QFile::ReadOwner | QFile::ReadOther));
    // The ordinary user reaches the database but may write nothing on the way.
    const auto reachable =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    // Both folders on the path need the right to enter for others. Without it the database could
    // not even be found, and the test would check something else.
    for (const QString& folder : {root.path(), collection})
        ASSERT_TRUE(QFile::setPermissions(folder, reachable));
    // Declared outside the block so that the checks run after the change of user has ended.
    std::optional<CollectionOpening::Upgrade> left;
    {
        const test::Unprivileged unprivileged;
        left = CollectionOpening::upgrade(collection, backups);
    }
    ASSERT_TRUE(left);
    EXPECT_EQ(left->to, 0);
    EXPECT_TRUE(left->backup.isEmpty());
    EXPECT_EQ(test::fileBytes(database()), before);
    EXPECT_TRUE(test::entriesOf(backups).isEmpty());
}

TEST_F(OlderCollection, AnUpToDateDatabaseOrOneOfANewerProgramIsLeftAloneWithoutABackup) {
    QDir().mkpath(collection);
    test::makeCollection(collection);
    // The second version is higher than this program knows. It must be kept as it is, not lowered
    // to the latest.
    for (const int version : {CollectionSchema::latest, CollectionSchema::latest + 5}) {
        test::runSql(database(), QStringLiteral("PRAGMA user_version = %1").arg(version));
        // Read after the version was set, since setting it writes to the file.
        const QByteArray before = test::fileBytes(database());
        const std::optional<CollectionOpening::Upgrade> upgraded =
            CollectionOpening::upgrade(collection, backups);
        ASSERT_TRUE(upgraded);
        EXPECT_EQ(upgraded->from, version);
        EXPECT_EQ(upgraded->to, version);
        EXPECT_TRUE(upgraded->backup.isEmpty());
        EXPECT_EQ(test::fileBytes(database()), before);
        EXPECT_TRUE(test::entriesOf(backups).isEmpty());
    }
}

// A restore cut short after the present database was moved aside: settling it puts the restored
// collection in place, so that the login finds a database to read.
TEST_F(OlderCollection, ARestoreCutShortIsCompletedBeforeAnythingReadsTheCollection) {
    QDir().mkpath(collection);
    test::makeCollection(collection);
    const QString other = root.file(QStringLiteral("other"));
    QDir().mkpath(other);
    test::SampleSpec spec;
    // The other seed gives different rows, so the restored collection can be told from the present
    // one.
    spec.seed = 2;
    test::makeCollection(other, spec);
    const QList<QByteArray> restoredRows =
        test::tableRows(QDir(other).filePath(QStringLiteral("Database.dat")));
    // Puts the restored files beside the present ones under the prefix that the journal uses for
    // new files, which is the state in which replace() starts its exchange.
    for (const QString& name : {QStringLiteral("tree.xml"), QStringLiteral("Database.dat")})
        ASSERT_TRUE(QFile::copy(QDir(other).filePath(name),
                                QDir(collection).filePath(RestoreJournal::newPrefix() + name)));
    // A type of the test's own, so that no real error from replace() can be taken for the planned
    // interruption.
    struct CutShort {};
    EXPECT_THROW(RestoreJournal::replace(collection, QString(),
                                         [&] {
                                             // The callback runs while the files are exchanged. It
                                             // throws at the point where the present database has
                                             // been moved away and the new one is not yet in its
                                             // place.
                                             if (!QFileInfo::exists(database()))
                                                 throw CutShort{};
                                         }),
                 CutShort);
    // Confirms the half-done state; without it the settling below would have nothing to prove.
    ASSERT_FALSE(QFileInfo::exists(database()));

    // Settling goes forward to the restored collection and not back to the old one, for the
    // database and tree.xml alike.
    EXPECT_EQ(CollectionOpening::settleRestore(collection), RestoreJournal::Recovery::Completed);
    EXPECT_EQ(test::tableRows(database()), restoredRows);
    EXPECT_EQ(test::fileBytes(tree()), test::fileBytes(QDir(other).filePath(QStringLiteral("tree.xml"))));
    // A second call finds nothing left to settle, so calling it at each opening does not repeat
    // the exchange.
    EXPECT_EQ(CollectionOpening::settleRestore(collection), RestoreJournal::Recovery::NothingToDo);
}

} // namespace
} // namespace koravel
