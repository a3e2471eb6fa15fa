/*
 * Checks that opening a collection of an older version first backs it up and then gives its
 * database the record tables, and that a failed or cancelled run changes nothing. Most tests call
 * `make` for a collection at a chosen version, note its rows or readings, run
 * SchemaUpgrade::atOpen and compare. `make` has to come before the helpers that open the database,
 * as they expect the file to exist. The helpers open a connection of their own for each look, so
 * they see what was committed and not the state of another connection.
 */
#include "core/records/SchemaUpgrade.h"
#include "core/backup/CollectionRestore.h"
#include "core/backup/CollectionVerifier.h"
#include "core/backup/DatabaseFiles.h"
#include "core/backup/SampleCollection.h"
#include "core/records/ExtendedRecords.h"
#include "core/records/RecordTables.h"
#include "core/records/SchemaSteps.h"
#include "core/records/SqliteTransaction.h"
#include "platform/DatabaseConnection.h"
#include "platform/DatabaseFileCreator.h"
#include "platform/DatabaseQuery.h"
#include "platform/SqliteCalls.h"
#include "store/ItemRecord.h"
#include "store/PicturePreviews.h"
#include "store/Statements.h"
#include "support/ErrorOf.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::errorOf;

// The collection database as the program made it before the record tables: version 1 (previews
// marked), or version 0, as it was before the previews were marked.
QString schemaBeforeTheRecords(int version) {
    return QStringLiteral("CREATE TABLE collinfo (ID INTEGER PRIMARY KEY AUTOINCREMENT, CPBH TEXT, CPSL "
                          "INTEGER, CPND TEXT,\n"
                          "  CPCZ TEXT, CPCC TEXT, CPZL REAL, GMSJ TEXT, GMJG REAL, CPPX TEXT, SZJG REAL, "
                          "GMDD TEXT, BZ TEXT);\n"
                          "CREATE TABLE pic (ID INTEGER PRIMARY KEY AUTOINCREMENT, collid INTEGER, FileName "
                          "TEXT, exc TEXT,\n"
                          "  pic BLOB);\n"
                          "CREATE INDEX pic_collid ON pic(collid);\n"
                          "CREATE TABLE picpreview (picid INTEGER PRIMARY KEY, preview BLOB);\n"
                          "CREATE TABLE pws (user TEXT, pass TEXT);\n"
                          "INSERT INTO pws (user, pass) VALUES ('xitong', '');\n"
                          "PRAGMA user_version = %1;\n")
        .arg(version);
}

// A sample collection (tree.xml and Database.dat, items 1 to 4 with two pictures each) whose
// database is of an older version, and a folder for backups beside it.
class OlderCollection : public testing::Test {
protected:
    void make(int version) {
        QDir().mkpath(collection);
        // The database must exist with the old schema before makeCollection fills the folder. As
        // the name of the call says, a file already there is kept, so a second `make` in one test
        // needs the folder removed first.
        DatabaseFileCreator::createIfMissing(database(), schemaBeforeTheRecords(version));
        test::SampleSpec sample;
        sample.items = 4;
        sample.orphans = 1;
        test::makeCollection(collection, sample);
        // A failed ASSERT returns from `make` only, not from the test that called it; the test
        // goes on and fails in its own checks.
        ASSERT_EQ(storedVersion(), version);
        ASSERT_FALSE(hasRecordTables());
    }

    QString database() const { return QDir(collection).filePath(QStringLiteral("Database.dat")); }

    int storedVersion() const {
        const SqliteDatabase db = sqlite::openExisting(database());
        return SchemaSteps::versionOf(db.get());
    }

    bool hasRecordTables() const {
        const SqliteDatabase db = sqlite::openExisting(database());
        return RecordTables::present(db.get());
    }

    // The twelve fields of every record, as the program's twelve-field code reads them, and the
    // columns of collinfo: what a program that knows only those sees.
    QStringList twelveFieldReading() const {
        DatabaseConnection connection(database());
        DatabaseQuery query(connection);
        QStringList seen;
        // Sorted by cid, the columns come in table order, so a column added, renamed, moved or
        // given another type changes the reading.
        query.addLine(QStringLiteral("select name, type from pragma_table_info('collinfo') order by cid"));
        query.open();
        for (; !query.isEndOfResult(); query.next())
            seen << query.readText(QStringLiteral("name")) + QLatin1Char(' ') +
                        query.readText(QStringLiteral("type"));
        // Runs to 5 because the sample has 4 items and 1 orphan.
        for (int id = 1; id <= 5; ++id) {
            Statements::itemRead(query, id);
            query.open();
            const ItemRecord record = ItemRecord::read(query);
            seen << QStringLiteral("%1|%2|%3|%4|%5|%6")
                        .arg(id)
                        .arg(record.CPBH)
                        .arg(record.CPSL)
                        .arg(record.CPND)
                        .arg(record.GMJG)
                        .arg(record.BZ);
            Statements::pictureList(query, id);
            query.open();
            seen << QString::number(query.recordCount());
        }
        return seen;
    }

    // Gives picture 1 the small preview and picture 2 the large one. zeroblob(n) is n zero bytes,
    // so the two differ in nothing but their size.
    void addPreviews(qsizetype small, qsizetype large) const {
        test::runSql(database(),
                     QStringLiteral("insert into picpreview (picid, preview) values (1, zeroblob(%1)), "
                                    "(2, zeroblob(%2))")
                         .arg(small)
                         .arg(large));
    }

    // Must stay declared before the two paths, whose initializers call it; members are initialized
    // in the order of declaration.
    test::TempFolder root;
    QString collection = root.file(QStringLiteral("collection"));
    QString backups = root.file(QStringLiteral("backups"));
};

TEST_F(OlderCollection, IsBackedUpThenGetsTheRecordTablesAndReadsAsBeforeWithTheTwelveFields) {
    make(SchemaSteps::previewsMarked);
    const QList<QByteArray> rows = test::tableRows(database());
    const QStringList twelve = twelveFieldReading();

    const std::optional<SchemaUpgrade::Result> upgraded = SchemaUpgrade::atOpen(collection, backups);
    ASSERT_TRUE(upgraded);
    EXPECT_EQ(upgraded->from, SchemaSteps::previewsMarked);
    EXPECT_EQ(upgraded->to, SchemaSteps::latest);
    EXPECT_EQ(storedVersion(), SchemaSteps::latest);
    EXPECT_TRUE(hasRecordTables());
    EXPECT_EQ(test::tableRows(database()), rows);
    EXPECT_EQ(twelveFieldReading(), twelve);

    // The backup was taken before: it holds the database as it was.
    EXPECT_EQ(QFileInfo(upgraded->backup).absolutePath(), QDir(backups).absolutePath());
    EXPECT_TRUE(CollectionVerifier::archive(upgraded->backup).ok());
    const QString restored = root.file(QStringLiteral("restored"));
    ASSERT_TRUE(CollectionRestore::restore(upgraded->backup, restored, root.file(QStringLiteral("safety"))));
    {
        // The inner scope closes this connection before the restored rows are read.
        const SqliteDatabase old =
            sqlite::openExisting(QDir(restored).filePath(QStringLiteral("Database.dat")));
        EXPECT_EQ(SchemaSteps::versionOf(old.get()), SchemaSteps::previewsMarked);
        EXPECT_FALSE(RecordTables::present(old.get()));
    }
    EXPECT_EQ(test::tableRows(QDir(restored).filePath(QStringLiteral("Database.dat"))), rows);

    // The records can be written now.
    const SqliteDatabase db = sqlite::openExisting(database());
    {
        SqliteTransaction transaction(db.get(), QStringLiteral("test"));
        ExtendedRecords::replaceMarks(
            db.get(), 1, {{QStringLiteral("大清康熙年制"), QStringLiteral("年款"), {}, {}, {}, 0}});
        transaction.commit();
    }
    EXPECT_EQ(ExtendedRecords::read(db.get(), 1).marks.at(0).text, QStringLiteral("大清康熙年制"));
    // A mark now exists for item 1, yet code that knows only the old fields must still read the
    // same.
    EXPECT_EQ(twelveFieldReading(), twelve);
}

TEST_F(OlderCollection, TakesTheStepsInOrderSoThatThePreviewMarkKeepsItsMeaning) {
    // The two sizes lie on either side of the limit: a preview of exactly wholeOutputBlock bytes
    // is trusted at either version, one byte more only in a marked database.
    const qsizetype small = PicturePreviews::wholeOutputBlock;
    const qsizetype large = PicturePreviews::wholeOutputBlock + 1;
    const struct {
        int version;
        // Whether the large preview can be trusted: only once the database was marked.
        bool largeKept;
    } cases[] = {{0, false}, {SchemaSteps::previewsMarked, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        make(c.version);
        addPreviews(small, large);
        // Run three times per case: at the old version, after the mark and after the upgrade. An
        // untrusted preview reads as empty, so for version 0 the large one must have size 0 each
        // time.
        const auto expectPreviews = [&] {
            DatabaseConnection connection(database());
            const PicturePreviews previews(connection);
            EXPECT_EQ(previews.read(QStringLiteral("1")).size(), small);
            EXPECT_EQ(previews.read(QStringLiteral("2")).size(), c.largeKept ? large : 0);
        };
        expectPreviews();
        {
            // Writing a preview marks the previews, and takes no other step.
            DatabaseConnection connection(database());
            PicturePreviews(connection).write(QStringLiteral("3"), QByteArray(10, 'p'));
        }
        EXPECT_EQ(storedVersion(), SchemaSteps::previewsMarked);
        EXPECT_FALSE(hasRecordTables());
        expectPreviews();

        const std::optional<SchemaUpgrade::Result> upgraded = SchemaUpgrade::atOpen(collection, backups);
        ASSERT_TRUE(upgraded);
        // Also holds for the case that began at version 0, because writing the preview above had
        // already taken it to previewsMarked.
        EXPECT_EQ(upgraded->from, SchemaSteps::previewsMarked);
        EXPECT_EQ(storedVersion(), SchemaSteps::latest);
        EXPECT_TRUE(hasRecordTables());
        expectPreviews();
        // Clears the way for the next case: with the old Database.dat still there, `make` would
        // not get a database of the new version.
        QDir(collection).removeRecursively();
    }
}

TEST_F(OlderCollection, ADatabaseOfTheFirstVersionHasItsUntrustedPreviewsWeededOutByTheUpgrade) {
    make(0);
    addPreviews(PicturePreviews::wholeOutputBlock, PicturePreviews::wholeOutputBlock + 1);
    const std::optional<SchemaUpgrade::Result> upgraded = SchemaUpgrade::atOpen(collection, backups);
    ASSERT_TRUE(upgraded);
    EXPECT_EQ(upgraded->from, 0);
    EXPECT_EQ(storedVersion(), SchemaSteps::latest);
    EXPECT_TRUE(hasRecordTables());
    const SqliteDatabase db = sqlite::openExisting(database());
    // Only picture 1's preview, of exactly wholeOutputBlock bytes, is left. If the upgrade raised
    // the version without deleting the larger one, that preview would count as trusted from then
    // on.
    EXPECT_EQ(DatabaseFiles::number(db.get(), QStringLiteral("select count(*) from picpreview")), 1);
    EXPECT_EQ(DatabaseFiles::number(db.get(), QStringLiteral("select picid from picpreview")), 1);
}

TEST_F(OlderCollection, AStepThatFailsLeavesTheDatabaseAsItWas) {
    make(SchemaSteps::previewsMarked);
    // A table of that name, made by some other tool, stands in the way of the record tables.
    test::runSql(database(), QStringLiteral("create table document (note text)"));
    addPreviews(10, 10);
    const QList<QByteArray> rows = test::tableRows(database());
    const QString message = errorOf([&] { SchemaUpgrade::atOpen(collection, backups); });
    EXPECT_TRUE(message.contains(QStringLiteral("无法升级收藏数据库"))) << message.toStdString();
    // The version and the tables have to go together: a raised version without the tables would
    // keep a later opening from upgrading.
    EXPECT_EQ(storedVersion(), SchemaSteps::previewsMarked);
    EXPECT_FALSE(hasRecordTables());
    EXPECT_EQ(test::tableRows(database()), rows);
}

TEST_F(OlderCollection, ABackupThatFailsOrIsCancelledLeavesTheDatabaseAsItWas) {
    make(0);
    addPreviews(10, PicturePreviews::wholeOutputBlock + 1);
    const QList<QByteArray> rows = test::tableRows(database());

    // The callback returns false from a fraction of 0.5 on, which cancels the backup: 0.4 goes on,
    // 0.5 stops. Cancelling gives an empty optional and no error, and the unfinished backup must
    // not stay in the folder.
    const std::optional<SchemaUpgrade::Result> cancelled =
        SchemaUpgrade::atOpen(collection, backups, [](double fraction) { return fraction < 0.5; });
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(storedVersion(), 0);
    EXPECT_TRUE(test::entriesOf(backups).isEmpty());

    // Without tree.xml the backup fails with an error instead, and the upgrade must not start
    // without a backup.
    QFile::remove(QDir(collection).filePath(QStringLiteral("tree.xml")));
    const QString message = errorOf([&] { SchemaUpgrade::atOpen(collection, backups); });
    EXPECT_TRUE(message.contains(QStringLiteral("tree.xml"))) << message.toStdString();
    EXPECT_EQ(storedVersion(), 0);
    EXPECT_FALSE(hasRecordTables());
    EXPECT_EQ(test::tableRows(database()), rows);
    EXPECT_TRUE(test::entriesOf(backups).isEmpty());
}

TEST_F(OlderCollection, AnUpToDateDatabaseOrOneOfANewerProgramIsLeftAloneWithoutABackup) {
    QDir().mkpath(collection);
    test::makeCollection(collection);
    for (const int version : {SchemaSteps::latest, SchemaSteps::latest + 5}) {
        test::runSql(database(), QStringLiteral("PRAGMA user_version = %1").arg(version));
        // Taken after the version is set, so only what atOpen does can make a difference.
        // Comparing bytes is stricter than comparing rows, as it also covers the file's header and
        // schema.
        const QByteArray before = test::fileBytes(database());
        const std::optional<SchemaUpgrade::Result> upgraded = SchemaUpgrade::atOpen(collection, backups);
        // Nothing to do still gives a result, with equal versions and no backup path; an empty
        // optional is what a cancelled run returns.
        ASSERT_TRUE(upgraded);
        EXPECT_EQ(upgraded->from, version);
        EXPECT_EQ(upgraded->to, version);
        EXPECT_TRUE(upgraded->backup.isEmpty());
        EXPECT_EQ(test::fileBytes(database()), before);
        EXPECT_TRUE(test::entriesOf(backups).isEmpty());
    }
}

TEST_F(OlderCollection, AreUpgradedOnlyInsideATransaction) {
    make(SchemaSteps::previewsMarked);
    const SqliteDatabase db = sqlite::openExisting(database());
    // Called directly on a connection with no transaction open. The steps must refuse before the
    // first change, as nothing could take back a step half done.
    const QString message = errorOf([&] { SchemaSteps::upgrade(db.get()); });
    EXPECT_TRUE(message.contains(QStringLiteral("事务"))) << message.toStdString();
    EXPECT_EQ(SchemaSteps::versionOf(db.get()), SchemaSteps::previewsMarked);
    EXPECT_FALSE(RecordTables::present(db.get()));
}

} // namespace
} // namespace koravel
