// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/picture/PictureFixtures.h"

#include "core/picture/JpegDecoder.h"
#include "core/picture/Picture.h"
#include "core/picture/PicturePreview.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::PictureFixtures;

// Checks the previews PicturePreview makes of stored pictures: their size, their colours, their
// likeness to the source and the cases that get none. Pictures are encoded in memory, wrapped by
// Picture::fromStoredData and passed to make, and the result goes through JpegDecoder, so it must
// be a readable JPEG. Where isMadeFor says no, make must return nothing.
Picture storedJpeg(QSize size) {
    return Picture::fromStoredData(PictureFixtures::jpeg(PictureFixtures::quadrants(size)),
                                   PictureKind::Jpeg);
}

TEST(PicturePreview, LargeJpegGetsAPreviewFittedInsideTheBound) {
    struct Case {
        QSize picture;
        QSize preview;
    };
    // The smaller of the two scale factors decides. For 3000 x 2000 they are 1280 / 3000 = 0.427
    // and 960 / 2000 = 0.48, so the height becomes 2000 * 0.427, about 853.
    const Case cases[] = {
        {{3000, 2000}, {1280, 853}}, // camera landscape: the width limits
        {{2000, 3000}, {640, 960}},  // portrait: the height limits
        {{1300, 100}, {1280, 98}},   // beyond the bound in one direction only
        {{1000, 1200}, {800, 960}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture.width());
        const Picture picture = storedJpeg(c.picture);
        ASSERT_TRUE(PicturePreview::isMadeFor(picture));
        const QByteArray preview = PicturePreview::make(picture);
        const QImage decoded = JpegDecoder::decode(preview);
        EXPECT_EQ(decoded.size(), c.preview);
        // Samples lie a little inside each corner, well away from the quadrant borders, where
        // scaling and compression mix colours.
        const int right = decoded.width() - 3, bottom = decoded.height() - 3;
        EXPECT_TRUE(PictureFixtures::near(decoded.pixel(2, 2), qRgb(255, 0, 0)));
        EXPECT_TRUE(PictureFixtures::near(decoded.pixel(right, 2), qRgb(0, 255, 0)));
        EXPECT_TRUE(PictureFixtures::near(decoded.pixel(2, bottom), qRgb(0, 0, 255)));
        EXPECT_TRUE(PictureFixtures::near(decoded.pixel(right, bottom), qRgb(255, 255, 0)));
    }
}

// A detailed photo's preview runs to several hundred KB; it must show the same picture as the
// photo itself, scaled down, with no band of rows shifted or discoloured.
TEST(PicturePreview, DetailedPhotoGetsAPreviewOfTheSamePicture) {
    for (const QSize size : {QSize(3000, 2000), QSize(1600, 1200)}) {
        SCOPED_TRACE(size.width());
        const Picture picture = Picture::fromStoredData(
            PictureFixtures::jpeg(PictureFixtures::detailed(size), 92), PictureKind::Jpeg);
        const QByteArray preview = PicturePreview::make(picture);
        // 196608 bytes; a smaller preview would mean that the test no longer covers a large one.
        EXPECT_GT(preview.size(), 3 * 64 * 1024);
        const QImage decoded = JpegDecoder::decode(preview);
        const QImage expected =
            picture.image(PicturePreview::bound)
                .scaled(PicturePreview::bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Has to stop the test here, because meanDifference ends the whole process on different
        // sizes.
        ASSERT_EQ(decoded.size(), expected.size());
        EXPECT_LT(PictureFixtures::meanDifference(decoded, expected), 8.0);
    }
}

TEST(PicturePreview, PicturesWithinTheBoundAndOtherKindsGetNone) {
    // Wider than the bound, so only its kind rules it out. The JPEG of exactly the bound's size
    // shows that the limit itself still counts as within.
    const Picture wide = Picture::fromStoredData(
        PictureFixtures::bmp(PictureFixtures::quadrants(QSize(1400, 8))), PictureKind::Bitmap);
    for (const Picture& picture : {storedJpeg(PicturePreview::bound), storedJpeg(QSize(640, 480)), wide}) {
        EXPECT_FALSE(PicturePreview::isMadeFor(picture));
        EXPECT_TRUE(PicturePreview::make(picture).isEmpty());
    }
}

} // namespace
} // namespace koravel
