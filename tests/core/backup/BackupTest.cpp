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
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace koravel {
namespace {

using test::BackupFixture;

// The tree must come back byte for byte, while the database is compared by its rows, so a copy
// that differs in file layout but not in content still passes.
TEST_F(BackupFixture, RestoreAfterTheFilesAreGoneGivesTheSameCollection) {
    const QByteArray treeBytes = test::fileBytes(tree());
    const QList<QByteArray> rows = test::tableRows(database());
    const std::optional<BackupResult> backup = CollectionBackup::toFolder(collection, backups);
    ASSERT_TRUE(backup);

    // With both files gone the restore finds no collection to save first, which is what leaves
    // safetyBackup empty below.
    ASSERT_TRUE(QFile::remove(tree()));
    ASSERT_TRUE(QFile::remove(database()));
    const std::optional<RestoreResult> restored =
        CollectionRestore::restore(backup->archive, collection, root.file(QStringLiteral("safety")));
    ASSERT_TRUE(restored);

    EXPECT_EQ(test::fileBytes(tree()), treeBytes);
    EXPECT_EQ(test::tableRows(database()), rows);
    // Nothing was there to back up, and nothing of the restore is left beside the collection.
    EXPECT_TRUE(restored->safetyBackup.isEmpty());
    // The exact listing fails on any extra entry, so a temporary file or folder left by the
    // restore would show here.
    EXPECT_EQ(test::entriesOf(collection),
              QStringList({QStringLiteral("Database.dat"), QStringLiteral("tree.xml")}));
}

// Checks the same counts in three places: the result handed to the caller, the manifest inside the
// archive, and the member listing the missing IDs.
TEST_F(BackupFixture, ManifestCountsTheItemsOfTheTreeAndTheirPictures) {
    // Item 5 loses its record: it stays in the tree, listed as missing, and is not counted.
    test::runSql(database(), QStringLiteral("delete from collinfo where id=5"));
    const std::optional<BackupResult> backup = CollectionBackup::toFolder(collection, backups);
    ASSERT_TRUE(backup);
    // The picture count drops along with the item: without its record, item 5 no longer
    // contributes its picturesEach pictures.
    EXPECT_EQ(backup->items, spec.items - 1);
    EXPECT_EQ(backup->pictures, (spec.items - 1) * spec.picturesEach);
    EXPECT_EQ(backup->bytes, QFileInfo(backup->archive).size());

    const ArchiveManifest manifest = CheckedArchive::readManifest(backup->archive);
    EXPECT_EQ(manifest.content.items, spec.items - 1);
    EXPECT_EQ(manifest.content.pictures, (spec.items - 1) * spec.picturesEach);
    EXPECT_EQ(manifest.content.missing, 1);
    ASSERT_TRUE(manifest.missingIds);
    // The list holds one ID per line, so for item 5 it is the digit and a newline, two bytes.
    EXPECT_EQ(manifest.missingIds->bytes, 2);
    // The backup comes straight from toFolder and not from AutomaticBackups::onClose, so it must
    // not carry the mark of the day's backup.
    EXPECT_FALSE(manifest.daily);
    EXPECT_EQ(manifest.tree.bytes, test::fileBytes(tree()).size());
    EXPECT_EQ(manifest.database.bytes, QFileInfo(database()).size());
    EXPECT_TRUE(QDateTime::fromString(manifest.created, Qt::ISODate).isValid())
        << manifest.created.toStdString();
    // The archive says the same as its manifest, and lists the ID in a member of its own.
    EXPECT_TRUE(CollectionVerifier::archive(backup->archive).ok());
    // Read with the test's own zip reader, so the member is seen without going through
    // CheckedArchive.
    const test::Members members = test::readMembers(backup->archive);
    const auto listed = std::find_if(members.begin(), members.end(), [](const auto& member) {
        return member.first == QStringLiteral("missing.txt");
    });
    ASSERT_NE(listed, members.end());
    EXPECT_EQ(listed->second, QByteArray("5\n"));
}

TEST_F(BackupFixture, ArchiveHoldsTheFilesAsAnyUnzipToolSeesThem) {
    const std::optional<BackupResult> backup = CollectionBackup::toFolder(collection, backups);
    ASSERT_TRUE(backup);
    EXPECT_TRUE(ArchiveNames::stampOf(QFileInfo(backup->archive).fileName()));
    const test::Members members = test::readMembers(backup->archive);
    // Every item has its record here, so there is no missing.txt and three members are the whole
    // archive. The assertion also guards the indexing below, which fixes their order with the
    // manifest last.
    ASSERT_EQ(members.size(), 3);
    EXPECT_EQ(members[0].first, QStringLiteral("tree.xml"));
    EXPECT_EQ(members[0].second, test::fileBytes(tree()));
    EXPECT_EQ(members[1].first, QStringLiteral("Database.dat"));
    EXPECT_EQ(members[2].first, QStringLiteral("manifest.json"));
    const QJsonObject manifest = QJsonDocument::fromJson(members[2].second).object();
    EXPECT_EQ(manifest.value(QStringLiteral("format")).toInt(), 2);
    // The default of -1 tells an absent entry, or one that is not a number, from a real count of
    // 0.
    EXPECT_EQ(manifest.value(QStringLiteral("missing")).toInt(-1), 0);
    EXPECT_EQ(manifest.value(QStringLiteral("items")).toInt(), spec.items);
    EXPECT_EQ(manifest.value(QStringLiteral("pictures")).toInt(), spec.items * spec.picturesEach);
}

// An archive of the first format, as the program wrote it before: the IDs without a record
// listed in the manifest itself, no missing.txt. It still reads, checks and restores, and a list
// that does not match the catalogue is still found out.
TEST_F(BackupFixture, ArchivesOfTheFirstFormatStillRestore) {
    test::runSql(database(), QStringLiteral("delete from collinfo where id=5"));
    const std::optional<BackupResult> backup = CollectionBackup::toFolder(collection, backups);
    ASSERT_TRUE(backup);
    // Turns the current backup into one of the first format with the given list of IDs. The tree
    // and the database are copied over unchanged, so their sizes and checksums in the manifest
    // still hold.
    const auto firstFormat = [&](const QJsonArray& missing) {
        test::Members members;
        for (const auto& [name, bytes] : test::readMembers(backup->archive)) {
            if (name == QStringLiteral("missing.txt"))
                continue;
            if (name != QStringLiteral("manifest.json")) {
                members.append({name, bytes});
                continue;
            }
            QJsonObject manifest = QJsonDocument::fromJson(bytes).object();
            manifest[QStringLiteral("format")] = 1;
            // In the second format this entry is a count; in the first it is the array of IDs
            // itself.
            manifest[QStringLiteral("missing")] = missing;
            // toObject() returns a copy, so the shortened object has to be put back into the
            // manifest for the removal to count.
            QJsonObject files = manifest[QStringLiteral("files")].toObject();
            files.remove(QStringLiteral("missing.txt"));
            manifest[QStringLiteral("files")] = files;
            members.append({name, QJsonDocument(manifest).toJson()});
        }
        // The first ID goes into the file name, giving first-format-5.zip and first-format-6.zip,
        // so the two archives don't overwrite each other. The list must not be empty.
        const QString archive = root.file(QStringLiteral("first-format-%1.zip").arg(missing.first().toInt()));
        test::writeArchive(archive, members);
        return archive;
    };
    const QString sound = firstFormat(QJsonArray{5});
    const ArchiveManifest manifest = CheckedArchive::readManifest(sound);
    EXPECT_EQ(manifest.format, 1);
    EXPECT_EQ(manifest.content.missing, 1);
    EXPECT_TRUE(CollectionVerifier::archive(sound).ok());
    const std::optional<RestoreResult> restored = CollectionRestore::restore(
        sound, root.file(QStringLiteral("restored")), root.file(QStringLiteral("safety")));
    ASSERT_TRUE(restored);
    EXPECT_EQ(test::fileBytes(root.file(QStringLiteral("restored/tree.xml"))), test::fileBytes(tree()));

    // Item 6 has its record and item 5 has none, so the list contradicts the catalogue. One
    // problem is expected, and it must name 5, the ID really missing.
    const VerifyReport wrong = CollectionVerifier::archive(firstFormat(QJsonArray{6}));
    ASSERT_EQ(wrong.problems.size(), 1);
    EXPECT_TRUE(wrong.problems.first().contains(QStringLiteral("缺记录的藏品（编号 5）")))
        << wrong.problems.first().toStdString();
}

// Archive names carry the time to the second, and three quick backups can easily share one. If a
// later one took the name of an earlier one, removeDuplicates() would leave fewer than three
// paths.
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
    // This first backup has to succeed, as it is the file that the failing one must leave alone.
    ASSERT_TRUE(CollectionBackup::toFile(collection, target));
    const QByteArray good = test::fileBytes(target);

    test::damageDatabase(database());
    const QString message = test::errorOf([&] { CollectionBackup::toFile(collection, target); });
    // Either wording will do, since the test does not settle which step of the backup notices the
    // damage.
    EXPECT_TRUE(message.contains(QStringLiteral("损坏")) || message.contains(QStringLiteral("完整性检查")))
        << message.toStdString();
    EXPECT_EQ(test::fileBytes(target), good);
    // Nothing but the earlier file may remain, so a partly written archive beside it fails the
    // test.
    EXPECT_EQ(test::entriesOf(backups), QStringList{QStringLiteral("mine.zip")});
}

TEST_F(BackupFixture, ABackupToAFileReplacesItOnceGood) {
    const QString target = QDir(backups).filePath(QStringLiteral("mine.zip"));
    // The old content is not even a zip, so the replacement cannot depend on reading what was
    // there.
    test::writeFileBytes(target, "an older file");
    const std::optional<BackupResult> backup = CollectionBackup::toFile(collection, target);
    ASSERT_TRUE(backup);
    EXPECT_EQ(backup->archive, target);
    EXPECT_TRUE(CollectionVerifier::archive(target).ok());
}

// A first run goes through to the end and counts the progress calls; then one run is cancelled at
// each of these calls in turn.
TEST_F(BackupFixture, AProgressCancelledAtAnyMomentLeavesNoFile) {
    int calls = 0;
    double last = 0;
    bool rising = true;
    ASSERT_TRUE(CollectionBackup::toFolder(collection, backups, [&](double fraction) {
        // Equal fractions in a row are allowed; only a step backwards clears the flag.
        rising = rising && fraction >= last;
        last = fraction;
        ++calls;
        return true;
    }));
    EXPECT_TRUE(rising);
    EXPECT_DOUBLE_EQ(last, 1.0);
    // The finished backup of the first run stays in the folder, so each cancelled run must leave
    // exactly this listing, neither adding a file nor removing that one.
    const QStringList kept = test::entriesOf(backups);
    ASSERT_EQ(kept.size(), 1);
    ASSERT_GT(calls, 3);

    // The last round refuses the call that reported 1.0 in the first run, so even a cancel at the
    // very end must leave no archive. This relies on each run making as many calls as the first.
    for (int cancelAt = 1; cancelAt <= calls; ++cancelAt) {
        int call = 0;
        const std::optional<BackupResult> cancelled =
            CollectionBackup::toFolder(collection, backups, [&](double) { return ++call < cancelAt; });
        EXPECT_FALSE(cancelled) << "cancelled at call " << cancelAt;
        EXPECT_EQ(test::entriesOf(backups), kept) << "cancelled at call " << cancelAt;
    }
}

TEST_F(BackupFixture, ABackupOfAMissingCollectionIsRefused) {
    // The tree stays in place, so the message has to name the one file that is gone.
    ASSERT_TRUE(QFile::remove(database()));
    const QString message = test::errorOf([&] { CollectionBackup::toFolder(collection, backups); });
    EXPECT_TRUE(message.contains(QStringLiteral("Database.dat"))) << message.toStdString();
    EXPECT_TRUE(test::entriesOf(backups).isEmpty());
}

// The backup counts the items from a copy of the bytes it archives; the error of a catalogue that
// does not load names tree.xml all the same, and the copy is gone.
TEST_F(BackupFixture, ACatalogueThatDoesNotLoadIsNamedInTheError) {
    // The text breaks off inside a tag, so it is not well-formed XML and cannot load.
    test::writeFileBytes(tree(), "<CollFload Name=\"x\"><Coll");
    const QString message = test::errorOf([&] { CollectionBackup::toFolder(collection, backups); });
    // The full path of the collection's own tree.xml is looked for, so an error naming the
    // temporary copy would not pass.
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(tree()))) << message.toStdString();
    EXPECT_TRUE(test::entriesOf(backups).isEmpty()) << test::entriesOf(backups).join(u' ').toStdString();
}

} // namespace
} // namespace koravel
