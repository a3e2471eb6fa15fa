// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/store/ScanIndexBackfill.h"
#include "core/picture/JpegScanIndex.h"
#include "core/store/CollectionStore.h"
#include "tests/core/picture/PictureSamples.h"
#include "tests/core/store/CollectionFolder.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::CollectionFolder;
using test::PictureSamples;

// Checks that ScanIndexBackfill gives stored pictures the scan index they lack and emits finished
// when done. Both tests put the collection into its old form, insert pictures with raw SQL through
// this helper, and then bring the collection up to date, which leaves those pictures waiting for
// an index. The store is asked about them after that step, and the signal spy is attached before
// start() so that it misses no emission.
void storeAsBefore(const CollectionFolder& collection, const QString& name, const QByteArray& bytes) {
    // The two-argument arg() fills both places in one pass, so a percent sign in the name is not
    // taken for a place marker.
    collection.run(
        QStringLiteral("insert into pic (collid, FileName, exc, pic) values (7, '%1', 'jpg', X'%2')")
            .arg(name, QLatin1String(bytes.toHex())));
}

// Pictures stored by an earlier version get their index in the background; a progressive one
// is looked at once and recorded as getting none.
TEST(ScanIndexBackfill, PicturesStoredBeforeGetTheirIndexOnceEach) {
    CollectionFolder collection;
    collection.makeOld(true);
    const QImage image = PictureSamples::detailed({200, 150});
    const QByteArray first = PictureSamples::jpeg(image, 2, 2);
    const QByteArray progressive = PictureSamples::jpeg(image, 2, 2, true);
    const QByteArray second = PictureSamples::jpeg(image, 1, 1);
    storeAsBefore(collection, QStringLiteral("a.jpg"), first);
    storeAsBefore(collection, QStringLiteral("b.jpg"), progressive);
    storeAsBefore(collection, QStringLiteral("c.jpg"), second);
    collection.bringUpToDate();
    CollectionStore& store = collection.store;
    const std::vector<CollectionStore::PictureEntry> pictures = store.pictures(7);
    ASSERT_EQ(store.picturesWithoutScanIndex().size(), 3u);

    ScanIndexBackfill backfill(store);
    QSignalSpy finished(&backfill, &ScanIndexBackfill::finished);
    backfill.start();
    // wait() reports a signal emitted while it runs the event loop, so the first run has to finish
    // after start() has returned.
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(store.readPicture(pictures[0].id).scanIndex, JpegScanIndex::make(first));
    EXPECT_TRUE(store.readPicture(pictures[1].id).scanIndex.isEmpty());
    EXPECT_EQ(store.readPicture(pictures[2].id).scanIndex, JpegScanIndex::make(second));
    EXPECT_TRUE(store.picturesWithoutScanIndex().empty());
    EXPECT_EQ(store.readPicture(pictures[0].id).data, first);

    backfill.start();
    // With no picture left to look at, the second signal comes from within start(): no event loop
    // runs between these two lines.
    EXPECT_EQ(finished.size(), 2);
    EXPECT_FALSE(backfill.isWorking());
}

// A picture deleted while its index was being made gets no row.
TEST(ScanIndexBackfill, APictureDeletedMeanwhileLeavesNoRow) {
    CollectionFolder collection;
    collection.makeOld(true);
    storeAsBefore(collection, QStringLiteral("a.jpg"),
                  PictureSamples::jpeg(PictureSamples::detailed({400, 300}), 2, 2));
    collection.bringUpToDate();
    CollectionStore& store = collection.store;
    const qint64 pictureId = store.pictures(7).front().id;
    ScanIndexBackfill backfill(store);
    QSignalSpy finished(&backfill, &ScanIndexBackfill::finished);
    backfill.start();
    // The deletion happens before this test runs the event loop, so it comes ahead of the finished
    // signal awaited below.
    store.deletePicture(pictureId);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(collection.value(QStringLiteral("select count(*) as v from picscan")), QStringLiteral("0"));
}

} // namespace
} // namespace koravel
