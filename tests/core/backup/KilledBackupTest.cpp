// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/backup/BackupFixture.h"
#include "tests/core/backup/KilledChild.h"

#include "core/backup/ArchiveNames.h"
#include "core/backup/CollectionBackup.h"
#include "core/backup/CollectionVerifier.h"

#include <QElapsedTimer>
#include <QFile>

namespace koravel {
namespace {

class KilledBackup : public test::BackupFixture {
protected:
    void SetUp() override {
        // Large enough that a backup takes a while, so that kills fall inside each of its steps.
        spec.items = 40;
        spec.pictureBytes = 40000;
        BackupFixture::SetUp();
    }
};

// A program making backups one after the other is killed at random moments, a hundred times:
// every archive under a standard name is whole and passes the check, and the collection is as
// it was. What a killed backup leaves are its temporary files, never under an archive's name.
TEST_F(KilledBackup, NeverLeavesAnIncompleteArchiveNorTouchesTheCollection) {
    const QByteArray treeBytes = test::fileBytes(tree());
    const QByteArray databaseBytes = test::fileBytes(database());
    const QStringList collectionEntries = test::entriesOf(collection);

    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(CollectionBackup::toFolder(collection, backups));
    const qint64 backupTime = timer.nsecsElapsed();
    for (const QString& name : test::entriesOf(backups))
        QFile::remove(QDir(backups).filePath(name));

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    test::KillDelays delays(seed, std::chrono::nanoseconds(backupTime));
    int killsWithArchives = 0;
    int killsWithout = 0;
    for (int kill = 0; kill < 100; ++kill) {
        const test::ChildEnd end = test::killAfter(KORAVEL_BACKUP_LOOP, {collection, backups}, delays.next());
        ASSERT_TRUE(end.started && end.killed)
            << "the backup loop ended by itself, exit code " << end.exitCode;

        int archives = 0;
        for (const QString& name : test::entriesOf(backups)) {
            const QString path = QDir(backups).filePath(name);
            if (ArchiveNames::stampOf(name)) {
                const VerifyReport report = CollectionVerifier::archive(path);
                ASSERT_TRUE(report.ok()) << "after kill " << kill << ", " << name.toStdString() << ": "
                                         << report.problems.join(QLatin1Char('\n')).toStdString();
                ++archives;
            } else {
                ASSERT_TRUE(name.startsWith(QLatin1String(".Koravel-"))) << name.toStdString();
            }
            QDir(path).removeRecursively();
            QFile::remove(path);
        }
        (archives > 0 ? killsWithArchives : killsWithout)++;
        delays.outcome(archives > 0);
        ASSERT_EQ(test::fileBytes(tree()), treeBytes) << "after kill " << kill;
        ASSERT_EQ(test::fileBytes(database()), databaseBytes) << "after kill " << kill;
        ASSERT_EQ(test::entriesOf(collection), collectionEntries) << "after kill " << kill;
    }
    RecordProperty("kills_with_archives", killsWithArchives);
    RecordProperty("kills_without", killsWithout);
    // The kills fell both inside the first backup and after it, so both outcomes were checked.
    EXPECT_GT(killsWithArchives, 0);
    EXPECT_GT(killsWithout, 0);
}

} // namespace
} // namespace koravel
