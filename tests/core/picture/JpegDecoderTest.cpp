// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/picture/PictureFixtures.h"

#include "core/Error.h"
#include "core/picture/JpegDecoder.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::PictureFixtures;

// It is enough that one side reaches the box, because the picture is fitted with its proportions
// kept. 800 x 600 at 4/8 is 400 x 300: that suffices for a box of 401 x 300, but for 401 x 301
// both sides fall short and 5/8 is needed.
TEST(JpegDecoderScale, PicksTheSmallestEighthThatStillCoversTheBox) {
    struct Case {
        QSize picture;
        QSize box;
        int eighths;
    } cases[] = {
        {{6000, 4000}, {400, 300}, 1},   // 750 x 500
        {{6000, 4000}, {1600, 1200}, 3}, // 2250 x 1500; 2/8 would give 1500 x 1000
        {{800, 600}, {400, 300}, 4},     // exactly half
        {{800, 600}, {401, 300}, 4},     // the height still reaches the box
        {{800, 600}, {401, 301}, 5},     {{4000, 1000}, {400, 300}, 1}, // wide: the width decides
        {{300, 1000}, {400, 300}, 3}, // narrower than the box: the height decides
        {{640, 480}, {800, 600}, 8},  // smaller than the box: full size, never more
        {{6000, 4000}, {0, 0}, 8},    // no box: full size
        {{6000, 4000}, {400, -1}, 8},
    };
    // A box with a side of zero or less sets no limit and gives 8.
    for (const Case& c : cases)
        EXPECT_EQ(JpegDecoder::scaleFor(c.picture, c.box), c.eighths)
            << c.picture.width() << "x" << c.picture.height() << " in " << c.box.width() << "x"
            << c.box.height();
}

// Checks the rule behind the table above on extreme shapes, by comparing with the fitted size
// instead of with fixed results.
TEST(JpegDecoderScale, ScaledPictureIsNeverEnlargedWhenFittedIntoTheBox) {
    // What the picture box needs: the decode is at least as large as the full picture fitted into
    // the box, and one eighth less would not be.
    for (QSize picture : {QSize(6000, 4000), QSize(4000, 6000), QSize(1023, 77), QSize(17, 900)}) {
        for (QSize box : {QSize(400, 300), QSize(689, 459), QSize(50, 50), QSize(3000, 10)}) {
            const int eighths = JpegDecoder::scaleFor(picture, box);
            // A picture already inside the box stays at its own size, as fitting does not enlarge
            // it.
            QSize fitted = picture;
            if (picture.width() > box.width() || picture.height() > box.height())
                fitted = picture.scaled(box, Qt::KeepAspectRatio);
            const QSize decoded = JpegDecoder::scaledSize(picture, eighths);
            EXPECT_GE(decoded.width(), fitted.width());
            EXPECT_GE(decoded.height(), fitted.height());
            // At 1 there is no smaller scale to compare with. Otherwise the next lower one must
            // miss the fitted size on at least one side, which proves that the scale is no larger
            // than needed.
            if (eighths > 1) {
                const QSize smaller = JpegDecoder::scaledSize(picture, eighths - 1);
                EXPECT_TRUE(smaller.width() < fitted.width() || smaller.height() < fitted.height())
                    << picture.width() << "x" << picture.height() << " in " << box.width() << "x"
                    << box.height();
            }
        }
    }
}

TEST(JpegDecoder, DecodesAtTheScaleForTheTarget) {
    const QByteArray data = PictureFixtures::jpeg(PictureFixtures::quadrants({1600, 1200}));
    EXPECT_EQ(JpegDecoder::readSize(data), QSize(1600, 1200));
    // The third target shows the rounding up: 1600 x 1200 fitted into 500 x 500 is 500 x 375, 2/8
    // would give 400 x 300, so 3/8 with 600 x 450 is used. The decoder returns that size and
    // leaves the final fitting to its caller. An empty target means full size.
    struct Case {
        QSize target;
        QSize decoded;
    } cases[] = {
        {{200, 150}, {200, 150}}, {{400, 300}, {400, 300}}, {{500, 500}, {600, 450}}, {{}, {1600, 1200}}};
    for (const Case& c : cases) {
        const QImage image = JpegDecoder::decode(data, c.target);
        ASSERT_EQ(image.size(), c.decoded);
        // The samples are taken at the centres of the four quadrants, away from the edges where
        // JPEG compression mixes the colours, and near() allows for the loss that remains.
        const int w = image.width(), h = image.height();
        EXPECT_TRUE(PictureFixtures::near(image.pixel(w / 4, h / 4), qRgb(255, 0, 0)));
        EXPECT_TRUE(PictureFixtures::near(image.pixel(3 * w / 4, h / 4), qRgb(0, 255, 0)));
        EXPECT_TRUE(PictureFixtures::near(image.pixel(w / 4, 3 * h / 4), qRgb(0, 0, 255)));
        EXPECT_TRUE(PictureFixtures::near(image.pixel(3 * w / 4, 3 * h / 4), qRgb(255, 255, 0)));
    }
}

TEST(JpegDecoder, DecodesGreyscaleAndAdobeCmyk) {
    // A single-channel source, so this covers the step from grey samples to RGB pixels.
    QImage grey(32, 16, QImage::Format_Grayscale8);
    grey.fill(QColor(100, 100, 100));
    const QImage decodedGrey = JpegDecoder::decode(PictureFixtures::jpeg(grey));
    ASSERT_EQ(decodedGrey.size(), QSize(32, 16));
    EXPECT_TRUE(PictureFixtures::near(decodedGrey.pixel(5, 5), qRgb(100, 100, 100), 4));

    const QImage cmyk = JpegDecoder::decode(PictureFixtures::cmykJpeg());
    ASSERT_EQ(cmyk.size(), QSize(16, 8));
    // Columns 2 and 13 of 16 lie well inside the left and the right half.
    EXPECT_TRUE(PictureFixtures::near(cmyk.pixel(2, 4), qRgb(255, 0, 0)));
    EXPECT_TRUE(PictureFixtures::near(cmyk.pixel(13, 4), qRgb(0, 0, 255)));
}

TEST(JpegDecoder, DataThatIsNotJpegIsAnError) {
    // Covers no data, text, bytes that could be an endless run of marker prefixes, and a valid
    // picture in another format.
    const QByteArray notJpeg[] = {QByteArray(), QByteArray("hello"), QByteArray(1000, '\xFF'),
                                  PictureFixtures::bmp(PictureFixtures::quadrants({8, 8}))};
    for (const QByteArray& data : notJpeg) {
        EXPECT_THROW(JpegDecoder::readSize(data), Error);
        EXPECT_THROW(JpegDecoder::decode(data), Error);
    }
    // EXPECT_THROW checks just the type, so the message needs a try block of its own.
    try {
        JpegDecoder::decode(QByteArray("BM not a jpeg"));
        FAIL() << "decoded a BMP header as JPEG";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), QStringLiteral("这不是 JPEG 图片"));
    }
}

TEST(JpegDecoder, DataEndingBeforeThePictureIsCompleteIsAnError) {
    const QImage image = PictureFixtures::quadrants({64, 48});
    // Both encodings are run because a progressive file spreads the pixels over several scans: cut
    // in half it may hold a coarse version of the whole picture, and that must be refused too.
    for (const QByteArray& data : {PictureFixtures::jpeg(image), PictureFixtures::progressiveJpeg(image)}) {
        // Makes sure that cutting two bytes removes the end marker and nothing else. One byte more
        // takes away the last byte of compressed data, which is where the error has to begin.
        ASSERT_TRUE(data.endsWith("\xFF\xD9"));
        // Only the end-of-image marker missing, as some writers leave files: all pixels are there.
        EXPECT_EQ(JpegDecoder::decode(data.chopped(2)).size(), QSize(64, 48));
        EXPECT_EQ(JpegDecoder::decode(data.chopped(1)).size(), QSize(64, 48));
        EXPECT_THROW(JpegDecoder::decode(data.chopped(3)), Error);
        EXPECT_THROW(JpegDecoder::decode(data.left(data.size() / 2)), Error);
        EXPECT_THROW(JpegDecoder::verify(data.left(data.size() / 2)), Error);
    }
    const QByteArray baseline = PictureFixtures::jpeg(image);
    // The target of 8 x 8 selects 1/8, an 8 x 6 result. Even at that scale each shorter length
    // must be refused, down to no data at all.
    for (qsizetype length = 0; length <= baseline.size() - 3; ++length)
        EXPECT_THROW(JpegDecoder::decode(baseline.left(length), {8, 8}), Error) << "length " << length;
}

TEST(JpegDecoder, CorruptHeaderIsAnErrorAndCorruptScanDataStillDecodes) {
    const QByteArray data = PictureFixtures::jpeg(PictureFixtures::quadrants({64, 48}));
    // Start of the baseline frame header. Counted from here, the precision is at 4, the height at
    // 5 and 6 and the width at 7 and 8, which is where the changes below write.
    const qsizetype frame = data.indexOf("\xFF\xC0");
    ASSERT_GT(frame, 0);

    QByteArray badPrecision = data;
    badPrecision[frame + 4] = 7; // sample precision
    EXPECT_THROW(JpegDecoder::decode(badPrecision), Error);

    QByteArray noWidth = data;
    noWidth[frame + 7] = 0;
    noWidth[frame + 8] = 0;
    EXPECT_THROW(JpegDecoder::readSize(noWidth), Error);

    // A header claiming nearly the largest size JPEG allows is refused before anything that large
    // is allocated.
    QByteArray huge = data;
    // 0xFDE8 is 65,000, written to the height and then to the width. That makes 4,225,000,000
    // pixels, or nearly 17 GB at four bytes each. readSize still reports the size, so the limit
    // belongs to decode.
    for (int at : {5, 7}) {
        huge[frame + at] = static_cast<char>(0xFD);
        huge[frame + at + 1] = static_cast<char>(0xE8);
    }
    EXPECT_EQ(JpegDecoder::readSize(huge), QSize(65000, 65000));
    EXPECT_THROW(JpegDecoder::decode(huge), Error);

    // Garbage inside the compressed data, free of marker bytes: libjpeg warns and carries on.
    const qsizetype scan = data.indexOf("\xFF\xDA");
    ASSERT_GT(scan, 0);
    QByteArray garbled = data;
    // Starting 40 bytes after the scan marker leaves the scan header whole, so the damage falls on
    // compressed data alone.
    for (qsizetype at = scan + 40; at < scan + 140; ++at)
        garbled[at] = 0x55;
    const QImage image = JpegDecoder::decode(garbled);
    EXPECT_EQ(image.size(), QSize(64, 48));
}

// For copies the program made itself, damage libjpeg recovers from is still an error.
TEST(JpegDecoder, RefusingDamageMakesEveryWarningAnError) {
    const QByteArray data = PictureFixtures::jpeg(PictureFixtures::quadrants({64, 48}));
    const qsizetype scan = data.indexOf("\xFF\xDA");
    ASSERT_GT(scan, 0);
    QByteArray garbled = data;
    for (qsizetype at = scan + 40; at < scan + 140; ++at)
        garbled[at] = 0x55;
    // Bytes between the end of the compressed data and the end-of-image marker.
    QByteArray padded = data;
    // Inserting before the last two bytes keeps the end marker in its place. The picture data
    // itself is complete, so this is damage that costs no pixels.
    padded.insert(data.size() - 2, QByteArray(100, '\x11'));

    for (const QByteArray& damaged : {garbled, padded}) {
        // The same bytes must decode when recovery is allowed, which shows that the refusal below
        // comes from the setting and not from data that cannot be read.
        EXPECT_EQ(JpegDecoder::decode(damaged, {}, JpegDecoder::Damage::Recovered).size(), QSize(64, 48));
        // Full size and 1/8, since reduced decoding must not skip over the damage.
        for (const QSize target : {QSize(), QSize(8, 6)}) {
            try {
                JpegDecoder::decode(damaged, target, JpegDecoder::Damage::Refused);
                // ADD_FAILURE records the failure and lets the loop go on to the remaining
                // combinations, where FAIL would leave the test.
                ADD_FAILURE() << "damage decoded at " << target.width();
            } catch (const Error& error) {
                EXPECT_TRUE(error.message().startsWith(QStringLiteral("JPEG 图片数据有误（")))
                    << error.message().toStdString();
            }
        }
    }
    // The counter-check: undamaged files, baseline and progressive, raise no warning and so pass
    // the strict setting.
    EXPECT_EQ(JpegDecoder::decode(data, {}, JpegDecoder::Damage::Refused).size(), QSize(64, 48));
    EXPECT_EQ(JpegDecoder::decode(PictureFixtures::progressiveJpeg(PictureFixtures::quadrants({64, 48})), {},
                                  JpegDecoder::Damage::Refused)
                  .size(),
              QSize(64, 48));
}

} // namespace
} // namespace koravel
