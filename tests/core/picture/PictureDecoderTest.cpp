// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/picture/PictureFixtures.h"
#include "tests/core/picture/PictureSamples.h"

#include "core/Error.h"
#include "core/picture/ExifOrientation.h"
#include "core/picture/JpegEncoder.h"
#include "core/picture/PictureDecoder.h"
#include "tests/support/core/ErrorOf.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::errorOf;
using test::PictureFixtures;
using test::PictureSamples;

// Both sides divide by 4, so a quarter-size decode is exactly 16 x 12 and needs no rounding in any
// format.
const QSize sampleSize(64, 48);

// The type travels with the bytes: PictureDecoder is told the format by the caller, and these
// tests pair the two by hand.
struct Sample {
    const char* name;
    EncodedPicture picture;
    // Passed to PictureFixtures::near. It is 0 for formats that must return the stored colours
    // unchanged; GIF belongs there because its palette has room for the four colours used.
    int tolerance; // for the lossy formats
};

// The quadrants picture stored in every format that is shown.
std::vector<Sample> samples() {
    // One source picture serves all formats, so a single set of expected sizes and colours fits
    // every entry.
    const QImage image = PictureFixtures::quadrants(sampleSize);
    return {
        {"JPEG", {PictureType::Jpeg, JpegEncoder::encode(image, 90)}, 40},
        {"BMP", {PictureType::Bitmap, PictureFixtures::bmp(image)}, 0},
        // Rows stored from the top, as some scanners write them.
        {"top-down BMP", {PictureType::Bitmap, PictureFixtures::topDownBmp(image)}, 0},
        {"PNG", {PictureType::Png, PictureSamples::written(image, "png")}, 0},
        {"GIF", {PictureType::Gif, PictureSamples::gif({image})}, 0},
        {"TIFF", {PictureType::Tiff, PictureSamples::written(image, "tiff")}, 0},
        {"WebP", {PictureType::WebP, PictureSamples::written(image, "webp")}, 40},
        {"HEIC", {PictureType::Heif, PictureSamples::heic(image)}, 40},
    };
}

// Red, green, blue and yellow quadrants, each checked at its centre.
void expectQuadrants(const QImage& image, int tolerance, const char* name) {
    // For 64 x 48 the points are (16, 12), (48, 12), (16, 36) and (48, 36); for 16 x 12 they are
    // (4, 3), (12, 3), (4, 9) and (12, 9). The centres keep clear of the borders between
    // quadrants, where lossy coding and scaling mix the colours.
    const int w = image.width(), h = image.height();
    const struct {
        QPoint at;
        QRgb colour;
    } quadrants[] = {{{w / 4, h / 4}, qRgb(255, 0, 0)},
                     {{3 * w / 4, h / 4}, qRgb(0, 255, 0)},
                     {{w / 4, 3 * h / 4}, qRgb(0, 0, 255)},
                     {{3 * w / 4, 3 * h / 4}, qRgb(255, 255, 0)}};
    for (const auto& q : quadrants) {
        const QRgb pixel = image.pixel(q.at);
        // The hex output shows the pixel as aarrggbb, so a swapped or missing channel can be read
        // off the message.
        EXPECT_TRUE(PictureFixtures::near(pixel, q.colour, tolerance))
            << name << " at " << q.at.x() << "," << q.at.y() << ": " << std::hex << pixel;
    }
}

TEST(PictureDecoder, EachFormatDecodesToItsSizeAndColours) {
    for (const Sample& s : samples()) {
        EXPECT_EQ(PictureDecoder::readSize(s.picture), sampleSize) << s.name;
        // Orientation 1 means the stored rows are already upright; it is also the answer for
        // pictures that record no orientation at all.
        EXPECT_EQ(PictureDecoder::orientation(s.picture), 1) << s.name;
        const QImage image = PictureDecoder::decode(s.picture);
        ASSERT_EQ(image.size(), sampleSize) << s.name;
        expectQuadrants(image, s.tolerance, s.name);
    }
}

TEST(PictureDecoder, TargetGivesNoMoreThanFillsIt) {
    // A JPEG comes at the DCT scale that covers the target, the others fitted into it; for a
    // 64 x 48 picture and a 16 x 16 target both are 16 x 12. A larger target never enlarges.
    for (const Sample& s : samples()) {
        const QImage small = PictureDecoder::decode(s.picture, {16, 16});
        ASSERT_EQ(small.size(), QSize(16, 12)) << s.name;
        // Scaling may blend colours even in a lossless format, so the exact match asked for at
        // full size is relaxed to 40 here.
        expectQuadrants(small, std::max(s.tolerance, 40), s.name);
        EXPECT_EQ(PictureDecoder::decode(s.picture, {640, 480}).size(), sampleSize) << s.name;
    }
}

TEST(PictureDecoder, CutShortDataOfEachFormatIsAnError) {
    for (const Sample& s : samples()) {
        // The whole picture has to pass first, or the errors below would say nothing about the
        // cutting.
        EXPECT_NO_THROW(PictureDecoder::verify(s.picture)) << s.name;
        const QByteArray& data = s.picture.data;
        // The lengths move the cut from the pixel data into the headers. Forty bytes end inside a
        // BMP's 54 bytes of headers, and eight leave a PNG with nothing but its signature.
        for (qsizetype length : {data.size() * 3 / 4, data.size() / 2, qsizetype(40), qsizetype(8)}) {
            const EncodedPicture cut{s.picture.type, data.left(length)};
            EXPECT_FALSE(errorOf([&] { PictureDecoder::decode(cut); }).isEmpty())
                << s.name << " cut to " << length << " of " << data.size();
            // A target may take another path, such as a reduced JPEG scale, which has to notice
            // the missing data as well.
            EXPECT_FALSE(errorOf([&] {
                             PictureDecoder::decode(cut, {16, 16});
                         }).isEmpty())
                << s.name << " cut to " << length;
            EXPECT_FALSE(errorOf([&] { PictureDecoder::verify(cut); }).isEmpty())
                << s.name << " cut to " << length;
        }
    }
}

TEST(PictureDecoder, GifShowsItsFirstFrameAndNeedsNoTrailer) {
    const QImage red = PictureFixtures::quadrants(sampleSize);
    QImage blue(sampleSize, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    const QByteArray animation = PictureSamples::gif({red, blue});
    // The trailer is a GIF's last byte, so chopped(1) removes exactly that.
    for (const QByteArray& data : {animation, animation.chopped(1)}) {
        const QImage image = PictureDecoder::decode({PictureType::Gif, data});
        ASSERT_EQ(image.size(), sampleSize);
        expectQuadrants(image, 0, "GIF");
    }
    // The second frame cut short does not matter; the first frame cut short does.
    EXPECT_EQ(PictureDecoder::decode({PictureType::Gif, animation.left(animation.size() - 100)}).size(),
              sampleSize);
    // With one frame there is nothing after it to absorb the cut: three bytes reach past the
    // one-byte trailer into the frame's own data, and the picture is refused.
    const QByteArray single = PictureSamples::gif({red});
    EXPECT_EQ(errorOf([&] {
                  PictureDecoder::decode({PictureType::Gif, single.left(single.size() - 3)});
              }),
              QStringLiteral("GIF 图片数据不完整"));
}

TEST(PictureDecoder, UprightDecodeHonoursTheRecordedOrientation) {
    const QImage image = PictureFixtures::quadrants(sampleSize);
    // Orientation 6 asks for a quarter turn clockwise: the stored bottom left corner comes to the
    // top left, and 64 x 48 becomes 48 x 64.
    const QImage upright = ExifOrientation::upright(image, 6); // blue top left, red top right
    const QByteArray jpeg = JpegEncoder::encode(image, 90);
    // The segment's length of 34 counts its own two bytes but not the marker: 2 + 6 for the Exif
    // name + 8 for the TIFF header + 14 for the entry count and entry + 4 for the closing offset.
    // Change any part and the length must follow.
    const QByteArray exif = QByteArray::fromHex("ffe10022457869660000"         // APP1, 34 bytes, "Exif\0\0"
                                                "4d4d002a00000008"             // big-endian TIFF header
                                                "0001011200030000000100060000" // Orientation 6
                                                "00000000");
    // `orientation` is the turn still left to do after decoding, hence 1 for HEIC although it was
    // stored with 6; turning it again would show it on its side. The Exif segment goes in after
    // the first two bytes because a JPEG must open with its start marker.
    const struct {
        const char* name;
        EncodedPicture picture;
        int orientation;
    } cases[] = {
        {"JPEG with Exif", {PictureType::Jpeg, jpeg.left(2) + exif + jpeg.mid(2)}, 6},
        {"TIFF with its Orientation tag", {PictureType::Tiff, PictureSamples::tiff(image, 6)}, 6},
        // HEIC's own boxes turn the picture while it decodes.
        {"HEIC turned by its boxes", {PictureType::Heif, PictureSamples::heic(image, 6)}, 1},
    };
    // The four points are the quadrant centres of the turned 48 x 64 picture. The 12 x 40 target
    // tells the order of turning and fitting apart: fitted upright, the picture is 12 x 16,
    // whereas fitting the stored 64 x 48 first would give 12 x 9 and, once turned, 9 x 12.
    for (const auto& c : cases) {
        EXPECT_EQ(PictureDecoder::orientation(c.picture), c.orientation) << c.name;
        const QImage shown = PictureDecoder::decodeUpright(c.picture);
        ASSERT_EQ(shown.size(), QSize(48, 64)) << c.name;
        for (QPoint at : {QPoint(12, 16), QPoint(36, 16), QPoint(12, 48), QPoint(36, 48)})
            EXPECT_TRUE(PictureFixtures::near(shown.pixel(at), upright.pixel(at))) << c.name;
        // The target is upright too.
        EXPECT_EQ(PictureDecoder::decodeUpright(c.picture, {12, 40}).size(), QSize(12, 16)) << c.name;
    }
    // Valid orientations run from 1 to 8; a recorded 0 is read as upright.
    EXPECT_EQ(PictureDecoder::orientation({PictureType::Tiff, PictureSamples::tiff(image, 0)}), 1);
}

TEST(PictureDecoder, HeicThumbnailStandsInWhenItCoversTheTarget) {
    // The thumbnail is a different picture here, so that the pixels tell which was decoded.
    const QImage picture = PictureFixtures::quadrants({256, 192});
    QImage thumbnail(128, 96, QImage::Format_RGB32);
    thumbnail.fill(Qt::white);
    // The white thumbnail is stored at 64 x 48, a quarter of the picture's size, and readSize must
    // still report the picture itself.
    const EncodedPicture heic{PictureType::Heif, PictureSamples::heic(picture, 1, thumbnail, 64)};
    EXPECT_EQ(PictureDecoder::readSize(heic), QSize(256, 192));
    const struct {
        QSize target;
        QSize decoded;
        bool fromThumbnail;
    } cases[] = {
        {{64, 64}, {64, 48}, true},   {{32, 32}, {32, 24}, true},
        {{100, 48}, {64, 48}, true}, // the height covers it
        {{100, 60}, {80, 60}, false}, {{}, {256, 192}, false},
    };
    // The deciding size is the one the picture takes when fitted into the target. For 100 x 48
    // that is 64 x 48, which the thumbnail just covers; for 100 x 60 it is 80 x 60, more than the
    // thumbnail has, so the picture is decoded. An empty target asks for full size.
    for (const auto& c : cases) {
        const QImage image = PictureDecoder::decode(heic, c.target);
        ASSERT_EQ(image.size(), c.decoded) << c.target.width() << "x" << c.target.height();
        const QRgb topLeft = image.pixel(image.width() / 4, image.height() / 4);
        EXPECT_TRUE(PictureFixtures::near(topLeft, c.fromThumbnail ? qRgb(255, 255, 255) : qRgb(255, 0, 0)))
            << c.target.width() << "x" << c.target.height();
    }
}

TEST(PictureDecoder, HostileHeadersAreErrors) {
    // A PNG header claiming 100000 x 100000 pixels: Qt's limit refuses it before allocating.
    QByteArray png = PictureSamples::written(PictureFixtures::quadrants({8, 8}), "png");
    // Width and height start at byte 16, after the 8-byte signature and the 4-byte length and
    // 4-byte name of the first chunk. Eight bytes replace eight, so nothing behind them moves.
    png.replace(16, 8, QByteArray::fromHex("000186a0000186a0"));
    EXPECT_FALSE(errorOf([&] { PictureDecoder::decode({PictureType::Png, png}); }).isEmpty());
    // The box claims 24 bytes and the data ends after 12. The explicit length is needed because
    // the text starts with zeros, and the literal is split so that the f of ftyp is not read as
    // part of the hex escape.
    EXPECT_FALSE(errorOf([] {
                     PictureDecoder::decode({PictureType::Heif, QByteArray("\0\0\0\x18"
                                                                           "ftypheic",
                                                                           12)});
                 }).isEmpty());
    // Sixteen bytes end right after the chunk's name, before its length or any picture data.
    EXPECT_FALSE(errorOf([] {
                     PictureDecoder::decode({PictureType::WebP, QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16)});
                 }).isEmpty());
}

TEST(PictureDecoder, IconsAndMetafilesAreNotShown) {
    for (const EncodedPicture& picture :
         {EncodedPicture{PictureType::Icon, PictureFixtures::icon(PictureFixtures::quadrants({16, 16}))},
          EncodedPicture{PictureType::Metafile, PictureFixtures::metafile(true)},
          EncodedPicture{PictureType::EnhancedMetafile, PictureFixtures::enhancedMetafile()}}) {
        // Not being shown is no error: decode returns a null image and readSize an invalid size,
        // and callers have to check for both.
        EXPECT_TRUE(PictureDecoder::decode(picture).isNull());
        EXPECT_FALSE(PictureDecoder::readSize(picture).isValid());
        EXPECT_NO_THROW(PictureDecoder::verify(picture));
        EXPECT_FALSE(errorOf([&] {
                         // Verification still applies to these types. Five bytes are fewer than
                         // even an icon's 6-byte header.
                         PictureDecoder::verify({picture.type, picture.data.left(5)});
                     }).isEmpty());
    }
}

} // namespace
} // namespace koravel
