// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/picture/PictureFixtures.h"

#include "core/Error.h"
#include "core/picture/JpegDecoder.h"
#include "core/picture/JpegEncoder.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::PictureFixtures;

TEST(JpegEncoder, EncodedImageDecodesToTheSameSizeAndColours) {
    const QImage image = PictureFixtures::quadrants(QSize(97, 61));
    // Formats with alpha and with fewer bits are encoded by their colours alike.
    for (const QImage& source : {image, image.convertToFormat(QImage::Format_ARGB32),
                                 image.convertToFormat(QImage::Format_RGB888)}) {
        const QImage decoded = JpegDecoder::decode(JpegEncoder::encode(source, 85));
        ASSERT_EQ(decoded.size(), image.size());
        EXPECT_TRUE(PictureFixtures::near(decoded.pixel(5, 5), qRgb(255, 0, 0)));
        EXPECT_TRUE(PictureFixtures::near(decoded.pixel(91, 5), qRgb(0, 255, 0)));
        EXPECT_TRUE(PictureFixtures::near(decoded.pixel(5, 55), qRgb(0, 0, 255)));
        EXPECT_TRUE(PictureFixtures::near(decoded.pixel(91, 55), qRgb(255, 255, 0)));
    }
}

// The output starts in a 64 KB block and grows while libjpeg writes: every byte written before
// and after each growth must be there, in order, or the rows after it decode shifted and
// discoloured.
TEST(JpegEncoder, OutputLargerThanItsFirstBlockDecodesToTheSamePicture) {
    const struct {
        QSize size;
        int quality;
    } cases[] = {{{600, 400}, 95}, {{1280, 853}, 85}, {{2000, 1500}, 92}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.width());
        const QImage image = PictureFixtures::detailed(c.size);
        const QByteArray bytes = JpegEncoder::encode(image, c.quality);
        EXPECT_GT(bytes.size(), 2 * 64 * 1024);
        const QImage decoded = JpegDecoder::decode(bytes);
        ASSERT_EQ(decoded.size(), image.size());
        EXPECT_LT(PictureFixtures::meanDifference(decoded, image), 8.0);
    }
}

TEST(JpegEncoder, NullImageIsAnError) {
    EXPECT_THROW(JpegEncoder::encode(QImage(), 85), Error);
}

} // namespace
} // namespace koravel
