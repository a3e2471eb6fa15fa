// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/picture/PictureFixtures.h"
#include "tests/core/picture/PictureSamples.h"

#include "core/picture/JpegEncoder.h"
#include "core/picture/ThumbnailMaker.h"

#include <QFutureWatcher>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::PictureFixtures;
using test::PictureSamples;

// Runs one mixed list of pictures through the thumbnail maker twice, once with the call that
// returns the finished list and once with the one that returns a future. mixedPictures() supplies
// good, damaged, turned, small and metafile entries, and expectMixedThumbnails() holds the outcome
// for each by position. The two must be changed together and kept in the same order. Both runs
// share this bound and must give the same results.
const QSize bound(32, 32);

QList<EncodedPicture> mixedPictures() {
    const QImage image = PictureFixtures::quadrants({64, 48});
    const QByteArray jpeg = JpegEncoder::encode(image, 90);
    const QByteArray turned = QByteArray::fromHex("ffe10022457869660000"
                                                  "4d4d002a00000008"
                                                  "0001011200030000000100060000" // Orientation 6
                                                  "00000000");
    // The damaged entry sits in the middle, so the ones after it show that a failure doesn't stop
    // the rest. The turned JPEG has the Exif segment inserted after the two-byte start marker,
    // where it leaves the image data as it was.
    return {
        {PictureType::Jpeg, jpeg},
        {PictureType::Png, PictureSamples::written(image, "png")},
        {PictureType::Jpeg, jpeg.left(jpeg.size() / 2)}, // damaged
        {PictureType::Jpeg, jpeg.left(2) + turned + jpeg.mid(2)},
        {PictureType::Heif, PictureSamples::heic(image)},
        {PictureType::Gif, PictureSamples::gif({image.copy(0, 0, 10, 6)})}, // smaller than the bound
        {PictureType::Metafile, PictureFixtures::metafile(true)},
    };
}

void expectMixedThumbnails(const QList<Thumbnail>& thumbnails) {
    // A size of 0 by 0 is a null image. The damaged JPEG has that and an error; the metafile has
    // that and no error, so an empty image alone doesn't mean failure.
    const struct {
        QSize size;
        QRgb topLeft;
        bool failed;
    } expected[] = {
        {{32, 24}, qRgb(255, 0, 0), false}, {{32, 24}, qRgb(255, 0, 0), false}, {{0, 0}, 0, true},
        {{24, 32}, qRgb(0, 0, 255), false}, // turned upright: blue comes to the top left
        {{32, 24}, qRgb(255, 0, 0), false}, {{10, 6}, qRgb(255, 0, 0), false},  {{0, 0}, 0, false},
    };
    // Must stop here on a mismatch, as the loop indexes the expectations by the thumbnails' count.
    ASSERT_EQ(thumbnails.size(), std::size(expected));
    for (qsizetype i = 0; i < thumbnails.size(); ++i) {
        const Thumbnail& thumbnail = thumbnails[i];
        EXPECT_EQ(thumbnail.image.size(), expected[i].size) << i;
        EXPECT_EQ(!thumbnail.error.isEmpty(), expected[i].failed) << i << ": " << qPrintable(thumbnail.error);
        if (!thumbnail.image.isNull()) {
            // Looks slightly inside the corner and allows a tolerance, because scaling and lossy
            // coding shift colours. Pixel (2, 2) exists even in the smallest image, 10 by 6.
            EXPECT_TRUE(PictureFixtures::near(thumbnail.image.pixel(2, 2), expected[i].topLeft)) << i;
        }
    }
}

TEST(ThumbnailMaker, MakesEachThumbnailInOrderAndReportsTheOnesThatFail) {
    expectMixedThumbnails(ThumbnailMaker::make(mixedPictures(), bound));
}

TEST(ThumbnailMaker, StartedWorkReportsEachThumbnailAsItIsReady) {
    QFutureWatcher<Thumbnail> watcher;
    // Both spies are attached before setFuture(), or early results could be signalled with nobody
    // listening.
    QSignalSpy ready(&watcher, &QFutureWatcher<Thumbnail>::resultReadyAt);
    QSignalSpy finished(&watcher, &QFutureWatcher<Thumbnail>::finished);
    watcher.setFuture(ThumbnailMaker::start(mixedPictures(), bound));
    // Runs the event loop while waiting, which the watcher needs to deliver its signals; gives up
    // after a minute.
    ASSERT_TRUE(finished.wait(60000));
    QList<int> reported;
    for (const QList<QVariant>& signal : ready)
        reported.append(signal.at(0).toInt());
    // Results may become ready in any order, so only the set of indexes is compared: each exactly
    // once. The future's own list is in input order again.
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, QList<int>({0, 1, 2, 3, 4, 5, 6}));
    expectMixedThumbnails(watcher.future().results());
}

} // namespace
} // namespace koravel
