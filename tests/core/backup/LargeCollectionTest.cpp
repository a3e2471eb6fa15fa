// SPDX-License-Identifier: GPL-3.0-or-later

// A collection of a million catalogue items of which all but a thousand have no record (as when
// an older Database.dat was put back beside a newer tree.xml): backed up, checked and restored
// like any other, with a manifest that stays small.

#include "tests/core/backup/BackupFixture.h"

#include "core/backup/ArchiveMembers.h"
#include "core/backup/CheckedArchive.h"
#include "core/backup/CollectionBackup.h"
#include "core/backup/CollectionRestore.h"
#include "core/backup/CollectionVerifier.h"
#include "core/catalogue/CatalogueElement.h"
#include "tests/core/backup/CraftedArchive.h"

#include <QElapsedTimer>
#include <QFile>

#include <iostream>

namespace koravel {
namespace {

// Checks that backup, verification and restore cope with a catalogue naming far more items than
// the database holds. millionItemTree() generates the catalogue text, SetUp() writes it over the
// small sample tree.xml, and the test runs the stages in order, since verification and restore use
// the archive the backup made. One timer is restarted between stages; the times are printed but
// not asserted.
constexpr int kTreeItems = 1000000;
constexpr int kCategories = 100;

// Written as text: the catalogue document would take longer to build than the backup to run.
QByteArray millionItemTree() {
    QByteArray text = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<CollFload>\n";
    // Takes 48 MB up front, so that the appends below do not keep reallocating and copying the
    // text. It is no limit: longer text still grows.
    text.reserve(qsizetype(48) * kTreeItems);
    const QByteArray category = CatalogueElement::categoryTag().toLatin1();
    const QByteArray item = CatalogueElement::itemTag().toLatin1();
    // With 10000 ids to a shelf, `first` runs 1, 10001, … 990001, so the ids 1 to 1000000 each
    // appear once. This needs kTreeItems to be divisible by kCategories.
    for (int first = 1; first <= kTreeItems; first += kTreeItems / kCategories) {
        text += '<' + category + " Name=\"shelf " + QByteArray::number(first) + "\">\n";
        for (int id = first; id < first + kTreeItems / kCategories; ++id)
            text += '<' + item + " Name=\"piece " + QByteArray::number(id) + "\" ID=\"" +
                    QByteArray::number(id) + "\"/>\n";
        text += "</" + category + ">\n";
    }
    text += "</CollFload>\n";
    return text;
}

class LargeCollection : public test::BackupFixture {
protected:
    void SetUp() override {
        spec.items = 1000;
        spec.picturesEach = 1;
        spec.pictureBytes = 500;
        spec.orphans = 0;
        BackupFixture::SetUp();
        // Comes after the base SetUp(), so the database keeps its thousand records while the
        // catalogue names a million ids.
        test::writeFileBytes(tree(), millionItemTree());
    }
};

TEST_F(LargeCollection, AMillionItemsMostWithoutARecordAreBackedUpVerifiedAndRestored) {
    // 1000000 - 1000 = 999000 items.
    const qint64 missing = kTreeItems - spec.items;
    const QByteArray treeBytes = test::fileBytes(tree());
    const QList<QByteArray> rows = test::tableRows(database());
    QElapsedTimer timer;
    timer.start();

    const std::optional<BackupResult> backup = CollectionBackup::toFolder(collection, backups);
    ASSERT_TRUE(backup);
    const qint64 backedUp = timer.restart();
    EXPECT_EQ(backup->items, spec.items);
    EXPECT_EQ(backup->pictures, spec.items);
    for (const auto& [name, bytes] : test::readMembers(backup->archive)) {
        // Listing 999000 ids would take megabytes, so a manifest under 4096 bytes can only be
        // counting them.
        if (name == ArchiveMembers::manifest()) {
            EXPECT_LT(bytes.size(), 4096) << bytes.toStdString();
        }
    }
    EXPECT_EQ(CheckedArchive::readManifest(backup->archive).content.missing, missing);

    const VerifyReport archive = CollectionVerifier::archive(backup->archive);
    EXPECT_TRUE(archive.ok()) << archive.problems.join(u'\n').toStdString();
    // The archive passes because its manifest states the missing count; the bare folder has no
    // such statement, so the same gap is reported there, as one problem and not one per item.
    const VerifyReport folder = CollectionVerifier::folder(collection);
    ASSERT_EQ(folder.problems.size(), 1);
    EXPECT_TRUE(folder.problems.first().startsWith(QStringLiteral("目录中有 %1 个藏品").arg(missing)))
        << folder.problems.first().toStdString();
    const qint64 verified = timer.restart();

    // With both files gone, what is compared below can only come from the archive.
    ASSERT_TRUE(QFile::remove(tree()));
    ASSERT_TRUE(QFile::remove(database()));
    ASSERT_TRUE(CollectionRestore::restore(backup->archive, collection, root.file(QStringLiteral("safety"))));
    const qint64 restored = timer.restart();
    EXPECT_EQ(test::fileBytes(tree()), treeBytes);
    EXPECT_EQ(test::tableRows(database()), rows);

    std::cout << "backup " << backedUp << " ms, verify " << verified << " ms, restore " << restored
              << " ms\n";
}

} // namespace
} // namespace koravel
