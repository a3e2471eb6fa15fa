// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/backup/BackupFixture.h"
#include "tests/core/backup/CraftedArchive.h"

#include "core/backup/ArchiveNames.h"
#include "core/backup/CheckedArchive.h"
#include "core/backup/CollectionBackup.h"
#include "core/backup/CollectionRestore.h"
#include "core/backup/CollectionVerifier.h"
#include "tests/support/core/ErrorOf.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace koravel {
namespace {

using test::BackupFixture;

TEST_F(BackupFixture, RestoreAfterTheFilesAreGoneGivesTheSameCollection) {
    const QByteArray treeBytes = test::fileBytes(tree());
    const QList<QByteArray> rows = test::tableRows(database());
    const std::optional<BackupResult> backup = CollectionBackup::toFolder(collection, backups);
    ASSERT_TRUE(backup);

    ASSERT_TRUE(QFile::remove(tree()));
    ASSERT_TRUE(QFile::remove(database()));
    const std::optional<RestoreResult> restored =
        CollectionRestore::restore(backup->archive, collection, root.file(QStringLiteral("safety")));
    ASSERT_TRUE(restored);

    EXPECT_EQ(test::fileBytes(tree()), treeBytes);
    EXPECT_EQ(test::tableRows(database()), rows);
    // Nothing was there to back up, and nothing of the restore is left beside the collection.
    EXPECT_TRUE(restored->safetyBackup.isEmpty());
    EXPECT_EQ(test::entriesOf(collection),
              QStringList({QStringLiteral("Database.dat"), QStringLiteral("tree.xml")}));
}

TEST_F(BackupFixture, ManifestCountsTheItemsOfTheTreeAndTheirPictures) {
    // Item 5 loses its record: it stays in the tree, listed as missing, and is not counted.
    test::runSql(database(), QStringLiteral("delete from collinfo where id=5"));
    const std::optional<BackupResult> backup = CollectionBackup::toFolder(collection, backups);
    ASSERT_TRUE(backup);
    EXPECT_EQ(backup->items, spec.items - 1);
    EXPECT_EQ(backup->pictures, (spec.items - 1) * spec.picturesEach);
    EXPECT_EQ(backup->bytes, QFileInfo(backup->archive).size());

    const ArchiveManifest manifest = CheckedArchive::readManifest(backup->archive);
    EXPECT_EQ(manifest.content.items, spec.items - 1);
    EXPECT_EQ(manifest.content.pictures, (spec.items - 1) * spec.picturesEach);
    EXPECT_EQ(manifest.content.missing, std::vector<int>{5});
    EXPECT_EQ(manifest.tree.bytes, test::fileBytes(tree()).size());
    EXPECT_EQ(manifest.database.bytes, QFileInfo(database()).size());
    EXPECT_TRUE(QDateTime::fromString(manifest.created, Qt::ISODate).isValid())
        << manifest.created.toStdString();
    // The archive says the same as its manifest.
    EXPECT_TRUE(CollectionVerifier::archive(backup->archive).ok());
}

TEST_F(BackupFixture, ArchiveHoldsTheFilesAsAnyUnzipToolSeesThem) {
    const std::optional<BackupResult> backup = CollectionBackup::toFolder(collection, backups);
    ASSERT_TRUE(backup);
    EXPECT_TRUE(ArchiveNames::stampOf(QFileInfo(backup->archive).fileName()));
    const test::Members members = test::readMembers(backup->archive);
    ASSERT_EQ(members.size(), 3);
    EXPECT_EQ(members[0].first, QStringLiteral("tree.xml"));
    EXPECT_EQ(members[0].second, test::fileBytes(tree()));
    EXPECT_EQ(members[1].first, QStringLiteral("Database.dat"));
    EXPECT_EQ(members[2].first, QStringLiteral("manifest.json"));
    const QJsonObject manifest = QJsonDocument::fromJson(members[2].second).object();
    EXPECT_EQ(manifest.value(QStringLiteral("format")).toInt(), 1);
    EXPECT_EQ(manifest.value(QStringLiteral("items")).toInt(), spec.items);
    EXPECT_EQ(manifest.value(QStringLiteral("pictures")).toInt(), spec.items * spec.picturesEach);
}

TEST_F(BackupFixture, BackupsOfOneSecondNeverTakeEachOthersPlace) {
    QStringList archives;
    for (int backup = 0; backup < 3; ++backup) {
        const std::optional<BackupResult> made = CollectionBackup::toFolder(collection, backups);
        ASSERT_TRUE(made);
        archives << made->archive;
    }
    archives.removeDuplicates();
    EXPECT_EQ(archives.size(), 3);
    for (const QString& archive : archives)
        EXPECT_TRUE(CollectionVerifier::archive(archive).ok()) << archive.toStdString();
}

TEST_F(BackupFixture, AFailingBackupIsRemovedAndKeepsTheFileItWasToReplace) {
    const QString target = QDir(backups).filePath(QStringLiteral("mine.zip"));
    ASSERT_TRUE(CollectionBackup::toFile(collection, target));
    const QByteArray good = test::fileBytes(target);

    test::damageDatabase(database());
    const QString message = test::errorOf([&] { CollectionBackup::toFile(collection, target); });
    EXPECT_TRUE(message.contains(QStringLiteral("损坏")) || message.contains(QStringLiteral("完整性检查")))
        << message.toStdString();
    EXPECT_EQ(test::fileBytes(target), good);
    EXPECT_EQ(test::entriesOf(backups), QStringList{QStringLiteral("mine.zip")});
}

TEST_F(BackupFixture, ABackupToAFileReplacesItOnceGood) {
    const QString target = QDir(backups).filePath(QStringLiteral("mine.zip"));
    test::writeFileBytes(target, "an older file");
    const std::optional<BackupResult> backup = CollectionBackup::toFile(collection, target);
    ASSERT_TRUE(backup);
    EXPECT_EQ(backup->archive, target);
    EXPECT_TRUE(CollectionVerifier::archive(target).ok());
}

TEST_F(BackupFixture, AProgressCancelledAtAnyMomentLeavesNoFile) {
    int calls = 0;
    double last = 0;
    bool rising = true;
    ASSERT_TRUE(CollectionBackup::toFolder(collection, backups, [&](double fraction) {
        rising = rising && fraction >= last;
        last = fraction;
        ++calls;
        return true;
    }));
    EXPECT_TRUE(rising);
    EXPECT_DOUBLE_EQ(last, 1.0);
    const QStringList kept = test::entriesOf(backups);
    ASSERT_EQ(kept.size(), 1);
    ASSERT_GT(calls, 3);

    for (int cancelAt = 1; cancelAt <= calls; ++cancelAt) {
        int call = 0;
        const std::optional<BackupResult> cancelled =
            CollectionBackup::toFolder(collection, backups, [&](double) { return ++call < cancelAt; });
        EXPECT_FALSE(cancelled) << "cancelled at call " << cancelAt;
        EXPECT_EQ(test::entriesOf(backups), kept) << "cancelled at call " << cancelAt;
    }
}

TEST_F(BackupFixture, ABackupOfAMissingCollectionIsRefused) {
    ASSERT_TRUE(QFile::remove(database()));
    const QString message = test::errorOf([&] { CollectionBackup::toFolder(collection, backups); });
    EXPECT_TRUE(message.contains(QStringLiteral("Database.dat"))) << message.toStdString();
    EXPECT_TRUE(test::entriesOf(backups).isEmpty());
}

// The backup counts the items from a copy of the bytes it archives; the error of a catalogue that
// does not load names tree.xml all the same, and the copy is gone.
TEST_F(BackupFixture, ACatalogueThatDoesNotLoadIsNamedInTheError) {
    test::writeFileBytes(tree(), "<CollFload Name=\"x\"><Coll");
    const QString message = test::errorOf([&] { CollectionBackup::toFolder(collection, backups); });
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(tree()))) << message.toStdString();
    EXPECT_TRUE(test::entriesOf(backups).isEmpty()) << test::entriesOf(backups).join(u' ').toStdString();
}

} // namespace
} // namespace koravel
