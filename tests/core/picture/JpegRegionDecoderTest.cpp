// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/picture/PictureFixtures.h"
#include "tests/core/picture/PictureSamples.h"

#include "core/Error.h"
#include "core/picture/JpegDecoder.h"
#include "core/picture/JpegRegionDecoder.h"
#include "tests/support/core/ErrorOf.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::errorOf;
using test::PictureFixtures;
using test::PictureSamples;

// The full decode at M/8 that the region is compared with.
QImage fullDecode(const QByteArray& data, int eighths) {
    // The picture the main test passes in is 296 = 8 x 37 pixels wide, so at M/8 it is exactly 37
    // x M across and no other scale gives that width. A sample width that is no multiple of 8
    // could make JpegDecoder choose another scale, and the comparison would mean nothing.
    const QSize size = JpegDecoder::readSize(data);
    const QSize scaled = JpegDecoder::scaledSize(size, eighths);
    // With the width a multiple of 8 the scaled size asks for exactly that scale.
    EXPECT_EQ(JpegDecoder::scaleFor(size, scaled), eighths);
    return JpegDecoder::decode(data, scaled);
}

// Regions in pixels of the decoded picture of `size`: inside, on block and MCU borders, at
// every edge, a single pixel, partly outside.
std::vector<QRect> regionsOf(QSize size) {
    // These positions follow the scaled size. At 1/8 a 296 x 203 picture is 37 x 26, so the region
    // from (w / 2, h / 2) starts at (18, 13) and keeps 19 x 13 pixels once clipped. The fixed
    // rectangles start low enough to touch even that smallest picture, so none of them clips to
    // nothing.
    const int w = size.width(), h = size.height();
    return {
        QRect(0, 0, w, h),
        QRect(1, 1, 10, 10),
        QRect(16, 16, 16, 16),
        QRect(8, 3, 9, 5),
        QRect(w / 3, h / 4, w / 2, h / 2),
        QRect(w - 7, h - 5, 7, 5),
        QRect(w - 1, h - 1, 1, 1),
        QRect(0, h / 2, w, 3),
        QRect(w / 2, 0, 2, h),
        QRect(w / 2, h / 2, w, h), // reaches past the right and bottom edges
        QRect(-5, -5, 20, 20),
    };
}

TEST(JpegRegionDecoder, RegionEqualsTheSameRectangleOfAFullDecodeExactly) {
    // libjpeg treats the sides of a crop as the picture's edges when it upsamples chroma; the
    // decoder's margin makes that invisible, so the bound is exact equality.
    const QImage picture = PictureSamples::detailed({296, 203});
    QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // The two numbers given to jpeg() are the horizontal and vertical luma sampling factors: 2, 2
    // halves chroma both ways, 2, 1 across and 1, 2 down. Each needs its own upsampling, which is
    // where a cropped decode can differ from a full one.
    struct Case {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"4:2:0", PictureSamples::jpeg(picture, 2, 2)},
        {"4:2:2", PictureSamples::jpeg(picture, 2, 1)},
        {"4:4:0", PictureSamples::jpeg(picture, 1, 2)},
        {"4:4:4", PictureSamples::jpeg(picture, 1, 1)},
        {"4:2:0 progressive", PictureSamples::jpeg(picture, 2, 2, true)},
        {"greyscale", PictureSamples::jpeg(grey, 1, 1)},
    };
    for (const Case& c : cases) {
        // Six samples at eight scales with eleven regions make 528 comparisons, so the full decode
        // is made once per scale, outside the region loop.
        for (int eighths = 1; eighths <= 8; ++eighths) {
            const QImage full = fullDecode(c.data, eighths);
            for (const QRect& region : regionsOf(full.size())) {
                // What lies outside the picture is dropped, not padded: QRect(-5, -5, 20, 20) must
                // come back as the 15 x 15 pixels from (0, 0).
                const QRect clipped = region.intersected(full.rect());
                // The region is passed unclipped, so that the decoder's own clipping is under
                // test.
                const QImage decoded = JpegRegionDecoder::decode(c.data, eighths, region);
                ASSERT_EQ(decoded.size(), clipped.size()) << c.name;
                // Greyscale data must come back in this format too, so callers can rely on one
                // pixel layout.
                EXPECT_EQ(decoded.format(), QImage::Format_RGB32);
                EXPECT_EQ(PictureSamples::largestDifference(decoded, full.copy(clipped)), 0)
                    << c.name << " at " << eighths << "/8, region " << clipped.x() << "," << clipped.y()
                    << " " << clipped.width() << "x" << clipped.height();
            }
        }
    }
}

TEST(JpegRegionDecoder, AdobeCmykRegionEqualsTheFullDecode) {
    const QByteArray data = PictureFixtures::cmykJpeg();
    const QImage full = JpegDecoder::decode(data);
    // The region covers columns 3 to 13 and rows 2 to 6. Pixel (0, 2) of the result is therefore
    // (3, 4) of the picture, and (10, 2) is (13, 4).
    const QRect region(3, 2, 11, 5);
    const QImage decoded = JpegRegionDecoder::decode(data, 8, region);
    ASSERT_EQ(decoded.size(), region.size());
    EXPECT_EQ(PictureSamples::largestDifference(decoded, full.copy(region)), 0);
    // Equality with the full decode would also hold if both decoders turned CMYK into the same
    // wrong colours; the fixed red and blue rule that out.
    EXPECT_TRUE(PictureFixtures::near(decoded.pixel(0, 2), qRgb(255, 0, 0)));
    EXPECT_TRUE(PictureFixtures::near(decoded.pixel(10, 2), qRgb(0, 0, 255)));
}

TEST(JpegRegionDecoder, RegionOutsideThePictureIsANullImage) {
    const QByteArray data = PictureSamples::jpeg(PictureSamples::detailed({64, 48}), 2, 2);
    // Columns run from 0 to 63, so 64 is the first one outside.
    EXPECT_TRUE(JpegRegionDecoder::decode(data, 8, QRect(64, 0, 10, 10)).isNull());
    // Regions count scaled pixels: at 4/8 the picture is 32 x 24 and row 24 is already below it,
    // though at full size the same rectangle would lie inside.
    EXPECT_TRUE(JpegRegionDecoder::decode(data, 4, QRect(0, 24, 10, 10)).isNull());
    EXPECT_TRUE(JpegRegionDecoder::decode(data, 8, QRect()).isNull());
}

TEST(JpegRegionDecoder, DataEndingInsideTheRegionIsAnErrorAndBelowItIsNot) {
    const QImage picture = PictureSamples::detailed({128, 256});
    for (bool progressive : {false, true}) {
        // At 4:2:0 an MCU is 16 x 16 pixels, so rows 240 to 255, asked for below, are exactly the
        // last MCU row of this 256-row picture.
        const QByteArray data = PictureSamples::jpeg(picture, 2, 2, progressive);
        // Only the end-of-image marker missing: every row is there.
        EXPECT_EQ(JpegRegionDecoder::decode(data.chopped(2), 8, QRect(0, 240, 128, 16)).size(),
                  QSize(128, 16));

        const QByteArray firstHalf = data.left(data.size() / 2);
        // Rows 230 to 249 lie near the bottom, well beyond what half of a baseline file's bytes
        // can hold. The decoder must throw here instead of returning rows that libjpeg filled in.
        EXPECT_EQ(errorOf([&] { JpegRegionDecoder::decode(firstHalf, 8, QRect(10, 230, 50, 20)); }),
                  QStringLiteral("JPEG 图片数据不完整"))
            << progressive;
        // A progressive picture's rows need every scan; a baseline one's top rows come first and
        // decode without the rest, which the region decode never reads.
        if (!progressive) {
            const QImage top = JpegRegionDecoder::decode(firstHalf, 8, QRect(10, 0, 50, 20));
            ASSERT_EQ(top.size(), QSize(50, 20));
            EXPECT_EQ(PictureSamples::largestDifference(top, JpegDecoder::decode(data).copy(10, 0, 50, 20)),
                      0);
        }
    }
}

TEST(JpegRegionDecoder, DataThatIsNotJpegIsAnError) {
    EXPECT_EQ(errorOf([] { JpegRegionDecoder::decode(QByteArray("BM not a jpeg"), 8, QRect(0, 0, 1, 1)); }),
              QStringLiteral("这不是 JPEG 图片"));
    EXPECT_EQ(errorOf([] { JpegRegionDecoder::decode(QByteArray(), 8, QRect(0, 0, 1, 1)); }),
              QStringLiteral("这不是 JPEG 图片"));
    // A hundred bytes are enough to be recognised as a JPEG but end before the coded picture, so
    // the message is about incomplete data and not about a wrong format.
    const QByteArray data = PictureSamples::jpeg(PictureSamples::detailed({64, 48}), 2, 2);
    EXPECT_EQ(errorOf([&] { JpegRegionDecoder::decode(data.left(100), 8, QRect(0, 0, 1, 1)); }),
              QStringLiteral("JPEG 图片数据不完整"));
}

// In eighths, 0.126 is 1.008 and goes up to 2, while 0.125 and 3 * 0.125 are exact in binary and
// stay at 1 and 3. Zooms above 1 stop at 8, as the decode never enlarges, and zero or negative
// zooms also give full size.
TEST(JpegRegionDecoderScale, ZoomTakesTheSmallestEighthNotBelowIt) {
    struct Case {
        double zoom;
        int eighths;
    } cases[] = {
        {0.01, 1}, {0.125, 1}, {0.126, 2}, {0.25, 2}, {3 * 0.125, 3}, {0.3, 3}, {0.5, 4},
        {0.51, 5}, {0.875, 7}, {0.9, 8},   {1.0, 8},  {2.5, 8},       {0.0, 8}, {-1.0, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JpegRegionDecoder::scaleForZoom(c.zoom), c.eighths) << c.zoom;
}

TEST(JpegRegionDecoderScale, ScaledAreaCoversTheAreaAndStaysInsideThePicture) {
    // The left and top edges round down and the right and bottom ones up, so no touched pixel is
    // lost. At 3/8 the area from 1001 to 1801 spans 375.375 to 675.375, which becomes 375 to 676,
    // a width of 301; the height, from 1001 to 1601, ends at 600.375 and gives 601 - 375 = 226.
    const QSize picture(6000, 4000);
    struct Case {
        int eighths;
        QRect area;
        QRect scaled;
    } cases[] = {
        {8, QRect(2600, 1700, 800, 600), QRect(2600, 1700, 800, 600)},
        {4, QRect(2600, 1700, 800, 600), QRect(1300, 850, 400, 300)},
        {3, QRect(1001, 1001, 800, 600), QRect(375, 375, 301, 226)}, // 375.375 .. 675.375
        {1, QRect(5990, 3990, 100, 100), QRect(748, 498, 2, 2)},     // clipped to 750 x 500
        {8, QRect(-50, -50, 100, 100), QRect(0, 0, 50, 50)},
        {2, QRect(7000, 0, 10, 10), QRect()},
    };
    for (const Case& c : cases) {
        const QRect scaled = JpegRegionDecoder::scaledArea(picture, c.eighths, c.area);
        // Empty rectangles can differ in their coordinates and then compare unequal, so emptiness
        // is all that is asked for.
        if (c.scaled.isEmpty())
            EXPECT_TRUE(scaled.isEmpty());
        else
            EXPECT_EQ(scaled, c.scaled) << c.eighths << ": " << scaled.x() << "," << scaled.y() << " "
                                        << scaled.width() << "x" << scaled.height();
    }
}

} // namespace
} // namespace koravel
