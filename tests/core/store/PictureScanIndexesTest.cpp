// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/JpegScanIndex.h"
#include "core/picture/PictureIntake.h"
#include "core/store/CollectionStore.h"
#include "tests/core/picture/PictureSamples.h"
#include "tests/core/store/CollectionFolder.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::CollectionFolder;
using test::PictureSamples;

QByteArray photo() {
    return PictureSamples::jpeg(PictureSamples::detailed({240, 180}), 2, 2);
}

int scanRows(const CollectionFolder& collection) {
    return collection.value(QStringLiteral("select count(*) as v from picscan")).toInt();
}

// The index is made when the picture is prepared, stored with it, copied and removed with it;
// the bytes stored are the file's own.
TEST(PictureScanIndexes, APictureKeepsItsScanIndexUntilItIsDeleted) {
    CollectionFolder collection;
    CollectionStore& store = collection.store;
    const QByteArray bytes = photo();
    const PreparedPicture prepared =
        PictureIntake::prepare(QStringLiteral("碗底.jpg"), EncodedPicture{PictureType::Jpeg, bytes});
    ASSERT_EQ(prepared.scanIndex, JpegScanIndex::make(bytes));
    ASSERT_FALSE(prepared.scanIndex.isEmpty());
    const int item = store.addPlaceholderItem();
    const qint64 pictureId = store.addPicture(item, prepared);

    CollectionStore reopened(collection.databasePath());
    const CollectionStore::StoredPicture stored = reopened.readPicture(pictureId);
    EXPECT_EQ(stored.data, bytes);
    EXPECT_EQ(stored.scanIndex, prepared.scanIndex);

    const int copy = store.copyItem(item);
    const qint64 copiedId = store.pictures(copy).front().id;
    EXPECT_EQ(store.readPicture(copiedId).scanIndex, prepared.scanIndex);
    EXPECT_EQ(scanRows(collection), 2);

    store.deletePicture(pictureId);
    EXPECT_EQ(scanRows(collection), 1);
    store.discardItem(copy);
    EXPECT_EQ(scanRows(collection), 0);
}

// A database of an earlier version gains the table when brought up to date; its pictures have
// no index until one is written for them.
TEST(PictureScanIndexes, APictureStoredBeforeHasNoneUntilOneIsWritten) {
    CollectionFolder collection;
    collection.makeOld(true);
    const QByteArray bytes = photo();
    collection.run(
        QStringLiteral("insert into pic (collid, FileName, exc, pic) values (7, 'old.jpg', 'jpg', X'%1')")
            .arg(QLatin1String(bytes.toHex())));
    collection.bringUpToDate();
    CollectionStore& store = collection.store;
    const qint64 pictureId = store.pictures(7).front().id;
    EXPECT_TRUE(store.readPicture(pictureId).scanIndex.isEmpty());
    const qint64 changedBefore = store.rowsChanged();
    store.writeScanIndex(pictureId, JpegScanIndex::make(bytes));
    EXPECT_EQ(store.readPicture(pictureId).scanIndex, JpegScanIndex::make(bytes));
    EXPECT_EQ(store.readPicture(pictureId).data, bytes);
    // The program's own upkeep is no change of the user's for the backup on closing to keep.
    EXPECT_EQ(store.rowsChanged(), changedBefore);
}

// One left at its version (read-only, or its upgrade failed) stores and shows pictures without.
TEST(PictureScanIndexes, ADatabaseWithoutTheTableStoresPicturesWithoutIndexes) {
    CollectionFolder collection;
    collection.makeOld(true);
    CollectionStore& store = collection.store;
    const QByteArray bytes = photo();
    const qint64 pictureId = store.addPicture(
        7, PictureIntake::prepare(QStringLiteral("a.jpg"), EncodedPicture{PictureType::Jpeg, bytes}));
    store.writeScanIndex(pictureId, JpegScanIndex::make(bytes));
    const CollectionStore::StoredPicture stored = store.readPicture(pictureId);
    EXPECT_EQ(stored.data, bytes);
    EXPECT_TRUE(stored.scanIndex.isEmpty());
    store.deletePicture(pictureId);
    EXPECT_TRUE(store.pictures(7).empty());
}

} // namespace
} // namespace koravel
