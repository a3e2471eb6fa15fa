// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/picture/PictureFixtures.h"
#include "tests/core/picture/PictureSamples.h"

#include "core/Error.h"
#include "core/picture/JpegDecoder.h"
#include "core/picture/JpegRegionDecoder.h"
#include "core/picture/JpegScanIndex.h"
#include "core/picture/JpegScanLayout.h"
#include "tests/support/core/ErrorOf.h"

#include <QBuffer>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::errorOf;
using test::PictureFixtures;
using test::PictureSamples;

// The whole picture at M/8 without the index. At full size it is JpegDecoder's decode; at the
// smaller scales, whose sizes JpegDecoder rounds to a scale of its choosing for these odd sizes,
// JpegRegionDecoder's tests show the two alike.
QImage fullDecode(const QByteArray& data, int eighths) {
    if (eighths == 8)
        return JpegDecoder::decode(data);
    return JpegRegionDecoder::decode(data, eighths, QRect(0, 0, 65535, 65535));
}

struct Sample {
    const char* name;
    QByteArray data;
};

// Huffman tables made for the picture alone hold only the categories its data uses.
QByteArray optimizedJpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setOptimizedWrite(true);
    writer.setQuality(90);
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

std::vector<Sample> baselineSamples() {
    // Odd sizes, not multiples of any MCU, so that edge blocks and a short last MCU row show.
    const QImage picture = PictureSamples::detailed({301, 203});
    const QImage tall = PictureSamples::detailed({93, 517});
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // Small DC differences throughout, large DC values: the categories a band's first values
    // need are missing from its own DC table.
    QImage bright(301, 203, QImage::Format_RGB32);
    for (int y = 0; y < bright.height(); ++y)
        for (int x = 0; x < bright.width(); ++x)
            bright.setPixel(x, y, qRgb(240 - (x * 7 + y * 3) % 5, 235, 230 + (x + y) % 3));
    return {
        {"4:2:0", PictureSamples::jpeg(picture, 2, 2)},
        {"4:2:2", PictureSamples::jpeg(picture, 2, 1)},
        {"4:4:0", PictureSamples::jpeg(picture, 1, 2)},
        {"4:4:4", PictureSamples::jpeg(picture, 1, 1)},
        {"greyscale", PictureSamples::jpeg(grey, 1, 1)},
        {"4:2:0 tall", PictureSamples::jpeg(tall, 2, 2)},
        {"Qt's writer with Exif", PictureSamples::orientedJpeg(picture, 6)},
        {"optimized tables", optimizedJpeg(picture)},
        {"optimized tables, bright and flat", optimizedJpeg(bright)},
        {"Adobe CMYK", PictureFixtures::cmykJpeg()},
    };
}

std::vector<QRect> regionsOf(QSize size) {
    const int w = size.width(), h = size.height();
    return {
        QRect(0, 0, w, h),
        QRect(1, 1, 10, 10),
        QRect(w / 3, h / 2, w / 3, 9), // the middle
        QRect(0, h - 20, 30, 20),      // bottom left corner
        QRect(w - 25, h - 17, 25, 17), // bottom right corner
        QRect(w - 1, h - 1, 1, 1),
        QRect(w - 40, 0, 40, 12),  // top right corner
        QRect(5, 16, w - 10, 16),  // exactly one MCU row of 4:2:0
        QRect(0, h / 2 - 1, w, 3), // across an MCU border
        QRect(w / 2, h / 2, w, h), // reaching past the right and bottom edges
    };
}

TEST(JpegScanIndex, BandEqualsTheSameRowsOfAFullDecodeExactly) {
    for (const Sample& sample : baselineSamples()) {
        const QByteArray original = QByteArray(sample.data.constData(), sample.data.size());
        const QByteArray index = JpegScanIndex::make(sample.data);
        ASSERT_FALSE(index.isEmpty()) << sample.name;
        for (int eighths : {8, 4, 3, 2, 1}) {
            const QImage full = fullDecode(sample.data, eighths);
            for (const QRect& region : regionsOf(full.size())) {
                const QRect clipped = region.intersected(full.rect());
                if (clipped.isEmpty())
                    continue;
                const QImage decoded = JpegRegionDecoder::decode(sample.data, index, eighths, region);
                ASSERT_EQ(decoded.size(), clipped.size()) << sample.name;
                EXPECT_EQ(PictureSamples::largestDifference(decoded, full.copy(clipped)), 0)
                    << sample.name << " at " << eighths << "/8, region " << clipped.x() << "," << clipped.y()
                    << " " << clipped.width() << "x" << clipped.height();
            }
        }
        EXPECT_EQ(sample.data, original) << sample.name;
    }
}

TEST(JpegScanIndex, BandIsCutWithoutReadingTheMcusAboveOrBesideIt) {
    // Damage in a row above the region changes what a decode of the whole data gives below it;
    // a region decoded through the index never reads that row, nor the MCUs beside the region.
    const QByteArray data = PictureSamples::jpeg(PictureSamples::detailed({640, 480}), 2, 2);
    const QByteArray index = JpegScanIndex::make(data);
    const std::optional<jpeg::JpegScanLayout> layout = jpeg::JpegScanLayout::read(data);
    ASSERT_TRUE(layout);
    const std::optional<JpegScanIndex::Rows> rows = JpegScanIndex::read(index, data, *layout);
    ASSERT_TRUE(rows);
    for (const auto& [row, segment] : {std::pair(3, 2), std::pair(26, 12)}) {
        // Zeros (never a marker) between two entries, clear of the bytes that tie the index to
        // the picture.
        QByteArray damaged = data;
        const qint64 from = rows->at(row, segment).start.byte + 9, to = rows->at(row, segment + 1).start.byte;
        ASSERT_GT(to, from);
        for (qint64 i = from; i < to; ++i)
            damaged[i] = '\0';
        const QRect region(80, 420, 200, 40);
        const QImage sound = JpegDecoder::decode(data).copy(region);
        EXPECT_GT(PictureSamples::largestDifference(JpegRegionDecoder::decode(damaged, 8, region), sound), 0)
            << row;
        EXPECT_EQ(
            PictureSamples::largestDifference(JpegRegionDecoder::decode(damaged, index, 8, region), sound), 0)
            << row;
    }
}

TEST(JpegScanIndex, PicturesNotInOneBaselineScanWithoutRestartsGetNone) {
    const QImage picture = PictureSamples::detailed({120, 90});
    const Sample cases[] = {
        {"progressive", PictureSamples::jpeg(picture, 2, 2, true)},
        {"restart markers", PictureSamples::jpeg(picture, 2, 2, false, 1)},
        {"not a JPEG", PictureFixtures::bmp(picture)},
        {"cut short", PictureSamples::jpeg(picture, 2, 2).left(2000)},
        {"empty", QByteArray()},
    };
    for (const Sample& c : cases)
        EXPECT_TRUE(JpegScanIndex::make(c.data).isEmpty()) << c.name;
}

TEST(JpegScanIndex, DamagedOrForeignIndexDecodesAsWithoutOne) {
    const QImage picture = PictureSamples::detailed({200, 160});
    const QByteArray data = PictureSamples::jpeg(picture, 2, 2);
    const QByteArray index = JpegScanIndex::make(data);
    ASSERT_FALSE(index.isEmpty());
    // The same camera, another picture: alike in the headers, apart in the data.
    QImage other = picture;
    other.setPixel(100, 10, qRgb(0, 0, 0));
    const QByteArray foreign = JpegScanIndex::make(PictureSamples::jpeg(other, 2, 2));
    QByteArray flipped = index;
    flipped[index.size() / 2] = char(flipped[index.size() / 2] ^ 0x10);
    const Sample indexes[] = {
        {"a byte changed", flipped},
        {"cut short", index.left(index.size() - 9)},
        {"one byte more", index + 'x'},
        {"another picture's", foreign},
        {"noise", QByteArray(index.size(), '\x5A')},
    };
    const QRect region(30, 90, 120, 50);
    const QImage expected = JpegRegionDecoder::decode(data, 8, region);
    for (const Sample& c : indexes) {
        const QImage decoded = JpegRegionDecoder::decode(data, c.data, 8, region);
        ASSERT_EQ(decoded.size(), region.size()) << c.name;
        EXPECT_EQ(PictureSamples::largestDifference(decoded, expected), 0) << c.name;
    }
}

TEST(JpegScanIndex, DamageInsideTheBandDecodesAsWithoutTheIndex) {
    const QByteArray data = PictureSamples::jpeg(PictureSamples::detailed({160, 320}), 2, 2);
    const QByteArray index = JpegScanIndex::make(data);
    ASSERT_FALSE(index.isEmpty());
    const QRect region(0, 200, 160, 40);
    for (qint64 at : {data.size() * 6 / 10, data.size() * 65 / 100, data.size() * 7 / 10}) {
        for (const char value : {'\0', '\x37', '\xFF'}) {
            QByteArray damaged = data;
            damaged[at] = value;
            QImage withIndex, without;
            const QString indexError =
                errorOf([&] { withIndex = JpegRegionDecoder::decode(damaged, index, 8, region); });
            const QString plainError =
                errorOf([&] { without = JpegRegionDecoder::decode(damaged, 8, region); });
            EXPECT_EQ(indexError, plainError) << at;
            ASSERT_EQ(withIndex.size(), without.size()) << at;
            if (!without.isNull()) {
                EXPECT_EQ(PictureSamples::largestDifference(withIndex, without), 0)
                    << at << " " << int(value);
            }
        }
    }
}

TEST(JpegScanIndex, DataThatIsNotJpegIsStillAnError) {
    const QByteArray data = PictureSamples::jpeg(PictureSamples::detailed({64, 48}), 2, 2);
    const QByteArray index = JpegScanIndex::make(data);
    EXPECT_EQ(
        errorOf([&] { JpegRegionDecoder::decode(QByteArray("BM not a jpeg"), index, 8, QRect(0, 0, 1, 1)); }),
        QStringLiteral("这不是 JPEG 图片"));
    EXPECT_TRUE(JpegRegionDecoder::decode(data, index, 8, QRect(64, 0, 10, 10)).isNull());
}

} // namespace
} // namespace koravel
