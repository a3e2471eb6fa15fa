// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/backup/BackupFixture.h"

#include "core/backup/CollectionBackup.h"
#include "core/backup/CollectionRestore.h"
#include "core/backup/CollectionVerifier.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

namespace koravel {
namespace {

// The sample collection, a backup of it, and a changed collection in its place to restore over.
class Restore : public test::BackupFixture {
protected:
    void SetUp() override {
        BackupFixture::SetUp();
        archive = CollectionBackup::toFile(collection, root.file(QStringLiteral("kept.zip")))->archive;
        rowsBacked = test::tableRows(database());
        treeBacked = test::fileBytes(tree());
        test::runSql(database(), QStringLiteral("delete from pic where collid=2"));
        test::runSql(database(), QStringLiteral("update collinfo set CPND='唐代'"));
    }

    void expectRestored() const {
        EXPECT_EQ(test::fileBytes(tree()), treeBacked);
        EXPECT_EQ(test::tableRows(database()), rowsBacked);
        EXPECT_TRUE(CollectionVerifier::folder(collection).ok());
    }

    QString safety = root.file(QStringLiteral("safety"));
    QString archive;
    QList<QByteArray> rowsBacked;
    QByteArray treeBacked;
};

TEST_F(Restore, BacksUpThePresentCollectionFirst) {
    const QList<QByteArray> present = test::tableRows(database());
    const std::optional<RestoreResult> result = CollectionRestore::restore(archive, collection, safety);
    ASSERT_TRUE(result);
    expectRestored();
    EXPECT_EQ(result->manifest.content.items, spec.items);
    EXPECT_TRUE(result->keptAside.isEmpty());

    // The safety backup brings the collection before the restore back.
    ASSERT_FALSE(result->safetyBackup.isEmpty());
    ASSERT_TRUE(CollectionRestore::restore(result->safetyBackup, collection, safety));
    EXPECT_EQ(test::tableRows(database()), present);
}

TEST_F(Restore, KeepsADamagedCollectionBesideTheRestoredOne) {
    test::damageDatabase(database());
    const QByteArray damaged = test::fileBytes(database());
    const QByteArray presentTree = test::fileBytes(tree());
    const std::optional<RestoreResult> result = CollectionRestore::restore(archive, collection, safety);
    ASSERT_TRUE(result);
    expectRestored();
    EXPECT_TRUE(result->safetyBackup.isEmpty());
    EXPECT_FALSE(result->safetyProblem.isEmpty());
    ASSERT_EQ(result->keptAside.size(), 2);
    for (const QString& kept : result->keptAside) {
        EXPECT_TRUE(QFileInfo(kept).fileName().startsWith(QStringLiteral("恢复前-"))) << kept.toStdString();
        EXPECT_EQ(test::fileBytes(kept),
                  kept.endsWith(QLatin1String("Database.dat")) ? damaged : presentTree);
    }
}

// Leaves Database.dat as a write cut short leaves it: pages of an unfinished transaction on the
// disk and the journal that undoes them beside it.
void crashDuringAWrite(const QString& database) {
    const pid_t child = fork();
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(database).constData(), &db);
        // A tiny cache spills the changed pages into the file before the transaction ends.
        sqlite3_exec(db, "PRAGMA cache_size=2; BEGIN; UPDATE pic SET pic=randomblob(length(pic));", nullptr,
                     nullptr, nullptr);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

TEST_F(Restore, NeverLetsTheJournalOfTheOldDatabaseTouchTheRestoredOne) {
    const QList<QByteArray> present = test::tableRows(database());
    crashDuringAWrite(database());
    const QString journal = database() + QStringLiteral("-journal");
    ASSERT_GT(QFileInfo(journal).size(), 0);
    // Without tree.xml no safety backup opens the database, which would have undone the write.
    ASSERT_TRUE(QFile::remove(tree()));

    const std::optional<RestoreResult> result = CollectionRestore::restore(archive, collection, safety);
    ASSERT_TRUE(result);
    expectRestored();
    EXPECT_FALSE(QFileInfo::exists(journal));
    // The journal went aside with the database it belongs to, which it still restores.
    ASSERT_EQ(result->keptAside.size(), 2);
    const QStringList kept = result->keptAside.filter(QRegularExpression(QStringLiteral("Database\\.dat$")));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(result->keptAside.contains(kept.first() + QStringLiteral("-journal")));
    EXPECT_EQ(test::tableRows(kept.first()), present);
}

TEST_F(Restore, CancelledBeforeTheReplacingChangesNothing) {
    int calls = 0;
    {
        test::TempFolder scratch;
        const QString copy = scratch.file(QStringLiteral("collection"));
        QDir().mkpath(copy);
        QFile::copy(tree(), QDir(copy).filePath(QStringLiteral("tree.xml")));
        QFile::copy(database(), QDir(copy).filePath(QStringLiteral("Database.dat")));
        ASSERT_TRUE(
            CollectionRestore::restore(archive, copy, scratch.file(QStringLiteral("safety")), [&](double) {
                ++calls;
                return true;
            }));
    }
    const QByteArray treeBytes = test::fileBytes(tree());
    const QByteArray databaseBytes = test::fileBytes(database());
    const QStringList entries = test::entriesOf(collection);
    int cancelled = 0;
    for (int cancelAt = 1; cancelAt <= calls; ++cancelAt) {
        int call = 0;
        const std::optional<RestoreResult> result = CollectionRestore::restore(
            archive, collection, safety, [&](double) { return ++call < cancelAt; });
        if (result) {
            // Asked too late: the restore had begun replacing, and went through.
            expectRestored();
            break;
        }
        ++cancelled;
        ASSERT_EQ(test::fileBytes(tree()), treeBytes) << "cancelled at call " << cancelAt;
        ASSERT_EQ(test::fileBytes(database()), databaseBytes) << "cancelled at call " << cancelAt;
        ASSERT_EQ(test::entriesOf(collection), entries) << "cancelled at call " << cancelAt;
    }
    EXPECT_GT(cancelled, calls / 2);
}

} // namespace
} // namespace koravel
