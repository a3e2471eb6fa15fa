// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/picture/PictureFixtures.h"

#include "core/picture/ExifOrientation.h"

#include <QBuffer>
#include <QImageReader>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::PictureFixtures;

// Builds the TIFF structure of an Exif block in either byte order.
class ExifBlock {
public:
    explicit ExifBlock(bool bigEndian) : bigEndian_(bigEndian) {}

    // Appends a directory entry and returns the block for chaining. Entries are written in the
    // order they are added, without sorting or checking, so tests can also build invalid ones.
    ExifBlock& entry(quint16 tag, quint16 type, quint32 count, quint32 value) {
        entries_.push_back({tag, type, count, value});
        return *this;
    }
    // Tag 0x0112 with type 3 (SHORT) and a count of 1 is the form the standard gives the
    // orientation. The range is not checked, which the tests for 0, 9 and 0x106 rely on.
    ExifBlock& orientation(quint16 value) { return entry(0x0112, 3, 1, value); }

    // Lays out a header of 8 bytes, the entry count at offset 8, entries of 12 bytes from offset
    // 10 and a closing offset of 4 bytes. One entry therefore gives 26 bytes. Tests below
    // overwrite offsets 3, 4 and 8 directly and depend on this layout.
    QByteArray bytes() const {
        QByteArray data(bigEndian_ ? "MM" : "II");
        word(data, 42);
        // The directory follows the 8-byte header immediately.
        dword(data, 8);
        word(data, static_cast<quint16>(entries_.size()));
        for (const Entry& e : entries_) {
            word(data, e.tag);
            word(data, e.type);
            dword(data, e.count);
            // In big-endian order a 6 must be stored as 00 06 00 00. Written as a 32-bit number it
            // would be 00 00 00 06, and a reader taking the first two bytes would see 0.
            if (e.type == 3 && e.count == 1) { // a SHORT, left-aligned in the value field
                word(data, static_cast<quint16>(e.value));
                word(data, 0);
            } else {
                dword(data, e.value);
            }
        }
        dword(data, 0); // no next directory
        return data;
    }

private:
    struct Entry {
        quint16 tag, type;
        quint32 count, value;
    };
    void word(QByteArray& data, quint16 value) const {
        char field[2];
        bigEndian_ ? qToBigEndian(value, field) : qToLittleEndian(value, field);
        data.append(field, 2);
    }
    void dword(QByteArray& data, quint32 value) const {
        char field[4];
        bigEndian_ ? qToBigEndian(value, field) : qToLittleEndian(value, field);
        data.append(field, 4);
    }

    bool bigEndian_;
    std::vector<Entry> entries_;
};

// Builds a JPEG segment. The length counts its own two bytes but not the marker, so a payload of
// 14 gives 16, and it is big-endian whatever the byte order inside the payload. A payload above
// 65,533 bytes would not fit the field.
QByteArray segment(uchar marker, const QByteArray& payload) {
    QByteArray bytes;
    bytes.append('\xFF');
    bytes.append(static_cast<char>(marker));
    const quint16 length = static_cast<quint16>(payload.size() + 2);
    bytes.append(static_cast<char>(length >> 8));
    bytes.append(static_cast<char>(length & 0xFF));
    bytes.append(payload);
    return bytes;
}

// The explicit size of 6 keeps the two zero bytes, at which a plain C string would end.
QByteArray exifSegment(const QByteArray& tiff) {
    return segment(0xE1, QByteArray("Exif\0\0", 6) + tiff);
}

// Encoded once, on first use, and shared by reference, since the tests splice segments into this
// same picture many times.
const QByteArray& smallJpeg() {
    static const QByteArray data = PictureFixtures::jpeg(PictureFixtures::quadrants({16, 8}));
    return data;
}

// The JPEG with `segments` right after its start-of-image marker.
QByteArray jpegWith(const QByteArray& segments) {
    return smallJpeg().left(2) + segments + smallJpeg().mid(2);
}

TEST(ExifOrientation, ReadsEveryValueInEitherByteOrder) {
    for (bool bigEndian : {false, true}) {
        for (quint16 value = 1; value <= 8; ++value) {
            // Cameras put the tag among others, after the JFIF segment or without one.
            const QByteArray tiff = ExifBlock(bigEndian)
                                        .entry(0x010F, 2, 4, 0x006E6F43) // Make
                                        .orientation(value)
                                        .entry(0x011A, 5, 1, 0) // XResolution
                                        .bytes();
            EXPECT_EQ(ExifOrientation::ofExifBlock(tiff), value);
            EXPECT_EQ(ExifOrientation::ofJpeg(jpegWith(exifSegment(tiff))), value) << bigEndian;
            // This payload contains zero bytes too, hence the explicit length of 14.
            const QByteArray jfif = segment(0xE0, QByteArray("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
            EXPECT_EQ(ExifOrientation::ofJpeg(jpegWith(jfif + exifSegment(tiff))), value);
        }
    }
}

TEST(ExifOrientation, FindsTheExifSegmentAfterOtherApp1Segments) {
    // XMP and Exif share the marker 0xE1 and differ in the identifier at the start of the payload.
    // A reader that stopped at the first such segment would miss the orientation.
    const QByteArray xmp = segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 41));
    const QByteArray exif = exifSegment(ExifBlock(false).orientation(6).bytes());
    EXPECT_EQ(ExifOrientation::ofJpeg(jpegWith(xmp + exif)), 6);
    // Fill bytes before a marker are allowed.
    EXPECT_EQ(ExifOrientation::ofJpeg(jpegWith(QByteArray("\xFF\xFF", 2) + exif)), 6);
}

TEST(ExifOrientation, DamagedOrMissingDataCountsAsUpright) {
    // Big-endian and 26 bytes long; most of the damaged variants below start from this block,
    // which by itself would give 6.
    const QByteArray good = ExifBlock(true).orientation(6).bytes();
    QByteArray badOrder = good;
    badOrder[0] = 'X';
    QByteArray badMagic = good;
    // Byte 3 is the low byte of the magic number 42 in big-endian order.
    badMagic[3] = 43;
    QByteArray directoryPastTheEnd = good;
    // Offset 26 is the first position after the block, so there is not even an entry count to
    // read.
    qToBigEndian<quint32>(static_cast<quint32>(good.size()), directoryPastTheEnd.data() + 4);
    QByteArray directoryAtTheTop = good;
    // Adding anything to this offset in 32 bits wraps around to a small number, which could pass a
    // careless range check.
    qToBigEndian<quint32>(0xFFFFFFFF, directoryAtTheTop.data() + 4);
    QByteArray tooManyEntries = ExifBlock(true).entry(0x010F, 2, 4, 0).bytes();
    // The count claims 65,535 entries where one is present, so the search has to end with the data
    // and not with the count.
    qToBigEndian<quint16>(0xFFFF, tooManyEntries.data() + 8);
    QByteArray noExifSegmentLength = exifSegment(good);
    noExifSegmentLength[2] = '\xFF'; // claims more than the file holds
    noExifSegmentLength[3] = '\xFF';
    QByteArray shortSegment = segment(0xE1, QByteArray());
    // Stepping on by a length of 1 would land inside the length field itself, so such a segment
    // cannot be skipped.
    shortSegment[3] = 1; // a length below its own two bytes

    // Several cases carry a 6 that must not be used. 0x106 has 6 as its low byte, so reading one
    // byte would accept it. Cutting 8 of the 26 bytes ends the block just before the value field.
    // The overlong segment keeps 20 bytes of the block while claiming 65,535.
    struct Case {
        const char* name;
        QByteArray jpeg;
    } cases[] = {
        {"no Exif", smallJpeg()},
        {"not a JPEG", QByteArray("BM") + exifSegment(good)},
        {"empty", QByteArray()},
        {"value 0", jpegWith(exifSegment(ExifBlock(false).orientation(0).bytes()))},
        {"value 9", jpegWith(exifSegment(ExifBlock(false).orientation(9).bytes()))},
        {"value 0x106", jpegWith(exifSegment(ExifBlock(true).orientation(0x106).bytes()))},
        {"as a LONG", jpegWith(exifSegment(ExifBlock(false).entry(0x0112, 4, 1, 6).bytes()))},
        {"two values", jpegWith(exifSegment(ExifBlock(false).entry(0x0112, 3, 2, 6).bytes()))},
        {"unknown byte order", jpegWith(exifSegment(badOrder))},
        {"wrong magic", jpegWith(exifSegment(badMagic))},
        {"directory past the end", jpegWith(exifSegment(directoryPastTheEnd))},
        {"directory offset at the top of the range", jpegWith(exifSegment(directoryAtTheTop))},
        {"more entries than the block holds, none of them the orientation",
         jpegWith(exifSegment(tooManyEntries))},
        {"entry cut short", jpegWith(exifSegment(good.left(good.size() - 8)))},
        {"header cut short", jpegWith(exifSegment(good.left(6)))},
        {"Exif without its two zeros", jpegWith(segment(0xE1, QByteArray("Exif") + good))},
        {"segment longer than the file", smallJpeg().left(2) + noExifSegmentLength.left(30)},
        {"segment shorter than its length field", jpegWith(shortSegment + exifSegment(good))},
        {"Exif after the first scan", smallJpeg().chopped(2) + exifSegment(good) + QByteArray("\xFF\xD9", 2)},
        {"lost marker sync", jpegWith(QByteArray("junk") + exifSegment(good))},
    };
    // The expected answer is 1 throughout: damage is not reported as an error, and the picture is
    // simply shown as stored.
    for (const Case& c : cases)
        EXPECT_EQ(ExifOrientation::ofJpeg(c.jpeg), 1) << c.name;
}

TEST(ExifOrientation, RandomlyDamagedSegmentsNeverLeadOutsideTheData) {
    // Under the sanitizers a read past the data fails this test; the answer must be a valid number.
    const QByteArray intact = jpegWith(
        exifSegment(ExifBlock(false).entry(0x010F, 2, 4, 0).orientation(3).entry(0x8769, 4, 1, 26).bytes()));
    // The fixed seed repeats the same sequence in each run, so a failing round can be reproduced.
    QRandomGenerator random(20240515);
    for (int round = 0; round < 5000; ++round) {
        // Start marker, segment header, Exif identifier and 64 more bytes: the block with its
        // three entries takes 50 of them and the picture's own data the other 14. Keeping the
        // piece short makes the changes hit the parsed part.
        QByteArray damaged = intact.left(2 + 4 + 6 + 64);
        // One to five bytes are overwritten, starting at index 2. The start-of-image marker stays
        // whole, since without it the data would be turned away before the parsing under test.
        for (int flips = random.bounded(1, 6); flips > 0; --flips)
            damaged[random.bounded(2, static_cast<int>(damaged.size()))] =
                static_cast<char>(random.bounded(256));
        // The upper bound is exclusive, so the + 1 lets the full length occur as well. The
        // shortest result is the bare start marker.
        damaged.truncate(random.bounded(2, static_cast<int>(damaged.size()) + 1));
        const int orientation = ExifOrientation::ofJpeg(damaged);
        EXPECT_GE(orientation, 1);
        EXPECT_LE(orientation, 8);
    }
}

TEST(ExifOrientation, AgreesWithWhatQtsReadersReport) {
    // Qt's JPEG reader reads the same tag on its own; both must mean the same turn.
    for (quint16 value = 1; value <= 8; ++value) {
        const QByteArray jpeg = jpegWith(exifSegment(ExifBlock(false).orientation(value).bytes()));
        QBuffer buffer;
        // The data has to be set before the buffer is opened, as QBuffer ignores setData while it
        // is open.
        buffer.setData(jpeg);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        EXPECT_EQ(ExifOrientation::fromTransformations(reader.transformation()), value);
    }
}

// Where the stored pixel (x, y) of a w x h picture is shown, as Exif defines each value by
// where the stored first row and first column end up.
QPoint shownAt(int orientation, int x, int y, int w, int h) {
    // Values 5 to 8 swap the sides, so their results lie in a picture h wide and w high. With
    // value 6 the stored pixel (0, 0) of a 3 x 2 picture appears at (1, 0), the top right corner
    // of the 2 x 3 result.
    switch (orientation) {
    case 2: // first row at the top, first column on the right
        return {w - 1 - x, y};
    case 3: // bottom, right
        return {w - 1 - x, h - 1 - y};
    case 4: // bottom, left
        return {x, h - 1 - y};
    case 5: // first row on the left, first column at the top
        return {y, x};
    case 6: // right, top
        return {h - 1 - y, x};
    case 7: // right, bottom
        return {h - 1 - y, w - 1 - x};
    case 8: // left, bottom
        return {y, w - 1 - x};
    default:
        return {x, y};
    }
}

TEST(ExifOrientation, TurnsThePictureUprightPixelForPixel) {
    // The sides differ, so a missing swap shows in the size, and the six pixels have six different
    // colours, so a misplaced one cannot go unnoticed.
    QImage stored(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            stored.setPixel(x, y, qRgb(40 * x, 100 * y, 7));
    }
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const QImage shown = ExifOrientation::upright(stored, orientation);
        ASSERT_EQ(shown.size(), ExifOrientation::uprightSize(orientation, stored.size())) << orientation;
        ASSERT_EQ(shown.size(), orientation >= 5 ? QSize(2, 3) : QSize(3, 2)) << orientation;
        const QTransform transform = ExifOrientation::transform(orientation, stored.size());
        // The mapped rectangle must start at (0, 0) again: a rotation without the matching shift
        // would move the picture to negative coordinates.
        EXPECT_EQ(transform.mapRect(QRectF(stored.rect())), QRectF(shown.rect())) << orientation;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                // For value 6 the stored pixel (2, 1) belongs at (0, 2), and the transform must
                // take its centre (2.5, 1.5) to (0.5, 2.5). Mapping whole coordinates instead
                // would be off by one along a mirrored axis.
                const QPoint at = shownAt(orientation, x, y, 3, 2);
                EXPECT_EQ(shown.pixel(at), stored.pixel(x, y)) << orientation << " at " << x << "," << y;
                // The pixel's centre lands on the centre of the pixel it is shown as.
                EXPECT_EQ(transform.map(QPointF(x + 0.5, y + 0.5)), QPointF(at) + QPointF(0.5, 0.5))
                    << orientation << " at " << x << "," << y;
            }
        }
    }
}

} // namespace
} // namespace koravel
