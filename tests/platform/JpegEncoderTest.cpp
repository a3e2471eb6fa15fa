/*
 * Encodes images in memory and decodes the result again, comparing size and a few colours instead
 * of bytes because JPEG is lossy. Output of more than 64 KiB and a null image are covered too.
 */
#include "PictureFixtures.h"

#include "platform/Error.h"
#include "platform/JpegDecoder.h"
#include "platform/JpegEncoder.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::PictureFixtures;

TEST(JpegEncoder, EncodedImageDecodesToTheSameSizeAndColours) {
    // Neither side is a multiple of JPEG's 8-pixel block (97 = 12 * 8 + 1, 61 = 7 * 8 + 5), so the
    // right and bottom blocks are only partly filled.
    const QImage image = PictureFixtures::quadrants(QSize(97, 61));
    // Formats with alpha and with fewer bits are encoded by their colours alike.
    for (const QImage& source : {image, image.convertToFormat(QImage::Format_ARGB32),
                                 image.convertToFormat(QImage::Format_RGB888)}) {
        const QImage decoded = JpegDecoder::decode(JpegEncoder::encode(source, 85));
        ASSERT_EQ(decoded.size(), image.size());
        // The four points lie five pixels in from the corners, away from the borders between
        // quadrants where compression blends colours.
        EXPECT_TRUE(PictureFixtures::near(decoded.pixel(5, 5), qRgb(255, 0, 0)));
        EXPECT_TRUE(PictureFixtures::near(decoded.pixel(91, 5), qRgb(0, 255, 0)));
        EXPECT_TRUE(PictureFixtures::near(decoded.pixel(5, 55), qRgb(0, 0, 255)));
        EXPECT_TRUE(PictureFixtures::near(decoded.pixel(91, 55), qRgb(255, 255, 0)));
    }
}

TEST(JpegEncoder, LargeImagesGrowTheOutputPastItsFirstBuffer) {
    // Neighbouring pixels differ strongly, which compresses badly and keeps the output large.
    QImage noise(600, 400, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256));
    const QByteArray bytes = JpegEncoder::encode(noise, 95);
    EXPECT_GT(bytes.size(), 64 * 1024);
    EXPECT_EQ(JpegDecoder::decode(bytes).size(), noise.size());
}

TEST(JpegEncoder, NullImageIsAnError) {
    EXPECT_THROW(JpegEncoder::encode(QImage(), 85), Error);
}

} // namespace
} // namespace koravel
