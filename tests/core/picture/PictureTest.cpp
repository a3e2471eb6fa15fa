// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/picture/PictureFixtures.h"

#include "core/Error.h"
#include "core/picture/Picture.h"
#include "core/picture/PictureFormat.h"
#include "tests/support/core/TempFolder.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::PictureFixtures;

// Exercises a picture's way in and out: from a file through loadFromFile(), or from stored bytes
// through fromStoredData(), then back through storedData() and image(). JPEG data has to survive
// byte for byte, while a bitmap is compared field by field and by its pixels. The refusal tests
// write bad files to a temporary folder or damage good bytes, and expect an Error. storedHeader()
// builds the eight-byte little-endian prefix that stored data may carry, and wordAt() and
// dwordAt() read the same byte order back.
QByteArray storedHeader(quint16 count, quint16 kind, quint32 length) {
    char header[8];
    qToLittleEndian(count, header);
    qToLittleEndian(kind, header + 2);
    qToLittleEndian(length, header + 4);
    return QByteArray(header, 8);
}

// Low byte first. Each char goes through uchar because char may be signed, and a byte such as 0xFF
// would otherwise set the upper bits too. The offset and the one after it must lie within the
// data.
quint16 wordAt(const QByteArray& data, qsizetype offset) {
    return static_cast<quint16>(static_cast<uchar>(data.at(offset)) | static_cast<uchar>(data.at(offset + 1))
                                                                          << 8);
}

// Joins two words, the low one first: the bytes 36 00 01 00 give 0x0036 and 0x0001, so 0x00010036.
// The high word is widened before the shift, which would otherwise run into the sign bit of an
// int.
quint32 dwordAt(const QByteArray& data, qsizetype offset) {
    return wordAt(data, offset) | quint32(wordAt(data, offset + 2)) << 16;
}

// Compares colours, not storage: both images go to RGB32 first, so an indexed image can equal a
// 24-bit one. A failed ASSERT leaves only this helper, and the calling test goes on.
void expectSamePixels(const QImage& actual, const QImage& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < e.height(); ++y)
        for (int x = 0; x < e.width(); ++x)
            ASSERT_EQ(a.pixel(x, y), e.pixel(x, y)) << "at " << x << "," << y;
}

// Loading a file must fail with an Error whose message names the file.
void expectLoadRefused(const test::TempFolder& folder, const QString& name) {
    // Only Error is caught, so an exception of another type escapes and fails the test as well.
    try {
        Picture::loadFromFile(folder.file(name));
        ADD_FAILURE() << "loaded " << name.toStdString();
    } catch (const Error& error) {
        EXPECT_TRUE(error.message().contains(name)) << error.message().toStdString();
    }
}

TEST(Picture, JpegIsStoredAsTheFileByteForByte) {
    test::TempFolder folder;
    const QByteArray file = PictureFixtures::jpeg(PictureFixtures::quadrants({120, 80}));
    // The name mixes Chinese characters with an extension in mixed case, so both have to get
    // through the file access and the choice of kind.
    folder.write(QStringLiteral("瓷瓶.JpG"), file);
    const Picture picture = Picture::loadFromFile(folder.file(QStringLiteral("瓷瓶.JpG")));
    EXPECT_EQ(picture.kind(), PictureKind::Jpeg);
    EXPECT_EQ(picture.storedData(), file);
    EXPECT_EQ(picture.size(), QSize(120, 80));
    EXPECT_EQ(picture.image().size(), QSize(120, 80));
}

TEST(Picture, BitmapIsStoredAsAValidBmpOfTheSameImage) {
    QImage indexed(7, 5, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(0, 0, 0), qRgb(200, 10, 10), qRgb(10, 200, 10), qRgb(250, 250, 250)});
    // The remainder keeps each index within 0..3, the four entries of the colour table.
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x)
            indexed.setPixel(x, y, static_cast<uint>((x + 2 * y) % 4));
    const QImage colour = PictureFixtures::quadrants({13, 6}); // rows padded: 39 bytes to 40
    struct Case {
        const char* what;
        QImage image;
        QByteArray file;
        bool indexed;
    } cases[] = {
        {"24-bit, rows top-down", colour, PictureFixtures::topDownBmp(colour), false},
        {"indexed, with a colour table", indexed, PictureFixtures::bmp(indexed), true},
    };
    test::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.write(QStringLiteral("x.Bmp"), c.file);
        const Picture picture = Picture::loadFromFile(folder.file(QStringLiteral("x.Bmp")));
        EXPECT_EQ(picture.kind(), PictureKind::Bitmap);
        const QByteArray stored = picture.storedData();

        // 54 bytes are the 14-byte file header plus the smallest info header accepted here, 40
        // bytes. The fixed offsets read below lie within them, so a shorter result has to stop the
        // test first.
        ASSERT_GE(stored.size(), 54);
        EXPECT_TRUE(stored.startsWith("BM"));
        // The size field in the file header must count the whole file, headers included.
        EXPECT_EQ(dwordAt(stored, 2), static_cast<quint32>(stored.size()));
        EXPECT_EQ(wordAt(stored, 6), 0);
        EXPECT_EQ(wordAt(stored, 8), 0);
        const quint32 headerSize = dwordAt(stored, 14);
        EXPECT_GE(headerSize, 40u);
        EXPECT_EQ(dwordAt(stored, 18), static_cast<quint32>(c.image.width()));
        // A positive height means the bottom row comes first, so the top-down input must have had
        // its rows turned over.
        EXPECT_EQ(static_cast<int>(dwordAt(stored, 22)), c.image.height()); // bottom-up
        EXPECT_EQ(wordAt(stored, 26), 1);
        const int bitCount = wordAt(stored, 28);
        if (c.indexed)
            EXPECT_TRUE(bitCount == 4 || bitCount == 8) << bitCount;
        else
            EXPECT_EQ(bitCount, 24);
        // Zero in the colours-used field stands for a full table at 8 bits or fewer, so 8 bits
        // mean 256 entries. At 24 bits zero means no table.
        const quint32 tableEntries =
            dwordAt(stored, 46) == 0 && bitCount <= 8 ? 1u << bitCount : dwordAt(stored, 46);
        EXPECT_GE(tableEntries, c.indexed ? static_cast<quint32>(c.image.colorCount()) : 0u);
        const quint32 pixelOffset = dwordAt(stored, 10);
        // The pixels follow the headers and the table without a gap, at four bytes per table
        // entry.
        EXPECT_EQ(pixelOffset, 14 + headerSize + 4 * tableEntries);
        // Rows are padded to whole 32-bit units. The 13-pixel row at 24 bits has 312 bits; adding
        // 31 and dividing by 32 gives 10 units, so 40 bytes.
        const int stride = (c.image.width() * bitCount + 31) / 32 * 4;
        EXPECT_EQ(stored.size(), static_cast<qsizetype>(pixelOffset) + stride * c.image.height());

        // Qt's own BMP reader judges the bytes first, so a mistake shared by Picture's writing and
        // reading can't hide. Storing the result again must then change nothing.
        expectSamePixels(QImage::fromData(stored, "BMP"), c.image);
        expectSamePixels(Picture::fromStoredData(stored, PictureKind::Bitmap).image(), c.image);
        EXPECT_EQ(Picture::fromStoredData(stored, PictureKind::Bitmap).storedData(), stored);
    }
}

TEST(Picture, KindComesFromTheExtensionInAnyLetterCase) {
    const QImage image = PictureFixtures::quadrants({16, 16});
    const QByteArray jpeg = PictureFixtures::jpeg(image);
    struct Case {
        QString name;
        QByteArray data;
        PictureKind kind;
        QString tag;
    } accepted[] = {
        {QStringLiteral("x.JpG"), jpeg, PictureKind::Jpeg, QStringLiteral("jpg")},
        {QStringLiteral("x.JPEG"), jpeg, PictureKind::Jpeg, QStringLiteral("jpg")},
        {QStringLiteral("x.jpeg"), jpeg, PictureKind::Jpeg, QStringLiteral("jpg")},
        {QStringLiteral("x.bmp"), PictureFixtures::bmp(image), PictureKind::Bitmap, QStringLiteral("bmp")},
        {QStringLiteral("x.Bmp"), PictureFixtures::bmp(image), PictureKind::Bitmap, QStringLiteral("bmp")},
        {QStringLiteral("x.ico"), PictureFixtures::icon(image), PictureKind::Icon, QString()},
        {QStringLiteral("x.wmf"), PictureFixtures::metafile(false), PictureKind::Metafile, QString()},
        {QStringLiteral("x.WMF"), PictureFixtures::metafile(true), PictureKind::Metafile, QString()},
        {QStringLiteral("x.emf"), PictureFixtures::enhancedMetafile(), PictureKind::EnhancedMetafile,
         QString()},
    };
    test::TempFolder folder;
    for (const Case& c : accepted) {
        SCOPED_TRACE(c.name.toStdString());
        folder.write(c.name, c.data);
        const Picture picture = Picture::loadFromFile(folder.file(c.name));
        EXPECT_EQ(picture.kind(), c.kind);
        EXPECT_EQ(picture.typeTag(), c.tag);
        // Needed beside the comparison above, which treats a null tag and an empty one as equal.
        EXPECT_EQ(picture.typeTag().isNull(), c.tag.isNull());
        // Bitmaps are left out because they are stored as a BMP of the same image, not necessarily
        // as the file's own bytes.
        if (c.kind != PictureKind::Bitmap) {
            EXPECT_EQ(picture.storedData(), c.data);
        }
    }

    // The content is a valid JPEG each time, so only the name can cause the refusal. With
    // "x.jpg.txt" the last extension decides.
    for (const QString& name : {QStringLiteral("x.png"), QStringLiteral("x.gif"), QStringLiteral("x"),
                                QStringLiteral("x."), QStringLiteral("x.jpg.txt")}) {
        SCOPED_TRACE(name.toStdString());
        folder.write(name, jpeg);
        EXPECT_FALSE(Picture::kindForFileName(name).has_value());
        expectLoadRefused(folder, name);
    }
}

// Here the names have accepted extensions and the content is wrong: another format, nothing at
// all, or a file cut short. The extension picks the kind, but the data must bear it out.
TEST(Picture, DataThatDoesNotMatchItsExtensionIsRefused) {
    const QImage image = PictureFixtures::quadrants({16, 16});
    struct Case {
        QString name;
        QByteArray data;
    } cases[] = {
        {QStringLiteral("not-a-metafile.wmf"), PictureFixtures::jpeg(image)},
        {QStringLiteral("wmf-as-emf.emf"), PictureFixtures::metafile(true)},
        {QStringLiteral("bmp-as-icon.ico"), PictureFixtures::bmp(image)},
        {QStringLiteral("bmp-as-jpeg.jpg"), PictureFixtures::bmp(image)},
        {QStringLiteral("jpeg-as-bmp.bmp"), PictureFixtures::jpeg(image)},
        {QStringLiteral("empty.jpg"), QByteArray()},
        {QStringLiteral("short.wmf"), PictureFixtures::metafile(false).left(10)},
        {QStringLiteral("short.emf"), PictureFixtures::enhancedMetafile().left(60)},
        {QStringLiteral("short.ico"), PictureFixtures::icon(image).left(30)},
    };
    test::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        folder.write(c.name, c.data);
        expectLoadRefused(folder, c.name);
    }
    // Never written to the folder, so opening fails; the message must still name the file.
    expectLoadRefused(folder, QStringLiteral("missing.jpg"));
}

TEST(Picture, StoredHeaderIsSkippedOnlyWhenConsistent) {
    const QByteArray jpeg = PictureFixtures::jpeg(PictureFixtures::quadrants({16, 16}));
    const auto length = static_cast<quint32>(jpeg.size());

    // The prefix counts as a header only when the count is 1, the kind is 0x0100 and the length
    // equals the number of bytes that follow.
    const QByteArray withHeader = storedHeader(1, 0x0100, length) + jpeg;
    EXPECT_EQ(PictureFormat::withoutStoredHeader(withHeader), jpeg);
    const Picture picture = Picture::fromStoredData(withHeader, PictureKind::Jpeg);
    // The header is dropped for good: it is not part of what the picture gives back for storing.
    EXPECT_EQ(picture.storedData(), jpeg);
    EXPECT_EQ(picture.image().size(), QSize(16, 16));

    // One field is wrong in each entry: the count, the kind with its bytes swapped, then a length
    // one too large and one too small.
    const QByteArray inconsistent[] = {
        storedHeader(2, 0x0100, length) + jpeg,
        storedHeader(1, 0x0001, length) + jpeg,
        storedHeader(1, 0x0100, length + 1) + jpeg,
        storedHeader(1, 0x0100, length - 1) + jpeg,
    };
    for (const QByteArray& data : inconsistent) {
        // An inconsistent header stays in place, so the data is passed on whole and then fails as
        // a JPEG.
        EXPECT_EQ(PictureFormat::withoutStoredHeader(data), data);
        EXPECT_THROW(Picture::fromStoredData(data, PictureKind::Jpeg), Error);
    }
    // A length of 0 with nothing after it is consistent, so the header goes and empty data
    // remains.
    EXPECT_EQ(PictureFormat::withoutStoredHeader(storedHeader(1, 0x0100, 0)), QByteArray());
    // The first four bytes of a valid header are too few to be one, so they come back unchanged.
    EXPECT_EQ(PictureFormat::withoutStoredHeader(QByteArray("\x01\x00\x00\x01", 4)),
              QByteArray("\x01\x00\x00\x01", 4));
    EXPECT_EQ(PictureFormat::withoutStoredHeader(jpeg), jpeg);
}

TEST(Picture, CorruptOrTruncatedStoredDataIsAnError) {
    const QByteArray jpeg = PictureFixtures::jpeg(PictureFixtures::quadrants({32, 32}));
    const QByteArray bmp = PictureFixtures::bmp(PictureFixtures::quadrants({32, 32}));
    // Starts with empty data and goes up in steps of five bytes. A cut bitmap must be refused on
    // construction, before image() is called.
    for (qsizetype length = 0; length < bmp.size(); length += 5)
        EXPECT_THROW(Picture::fromStoredData(bmp.left(length), PictureKind::Bitmap), Error) << length;
    // A cut JPEG may pass construction and fail only on decoding, so image() is part of the
    // expression. Cuts within the last 16 bytes are not tested.
    for (qsizetype length = 0; length < jpeg.size() - 16; length += 5)
        EXPECT_THROW(Picture::fromStoredData(jpeg.left(length), PictureKind::Jpeg).image(), Error) << length;

    // Offsets count from the start of the file: 10 is the pixel offset in the file header, and
    // from 14 on come the info header's fields. The values are little-endian, so 10 00 00 00
    // places the pixels at byte 16, inside the headers, and 00 10 00 00 at byte 4096.
    struct Corruption {
        const char* what;
        qsizetype offset;
        QByteArray bytes;
    } corruptions[] = {
        {"unknown info header size", 14, QByteArray("\x29\x00\x00\x00", 4)},
        {"zero width", 18, QByteArray(4, '\0')},
        {"zero height", 22, QByteArray(4, '\0')},
        {"two planes", 26, QByteArray("\x02\x00", 2)},
        {"7 bits a pixel", 28, QByteArray("\x07\x00", 2)},
        {"JPEG compression", 30, QByteArray("\x04\x00\x00\x00", 4)},
        {"pixels inside the header", 10, QByteArray("\x10\x00\x00\x00", 4)},
        {"pixels past the end", 10, QByteArray("\x00\x10\x00\x00", 4)},
        {"huge width", 18, QByteArray("\xFF\xFF\xFF\x7F", 4)},
    };
    for (const Corruption& c : corruptions) {
        // A fresh copy for each entry keeps the damage to one field; replacing as many bytes as
        // are put in leaves the later offsets and the file size alone.
        QByteArray corrupt = bmp;
        corrupt.replace(c.offset, c.bytes.size(), c.bytes);
        EXPECT_THROW(Picture::fromStoredData(corrupt, PictureKind::Bitmap), Error) << c.what;
    }
}

// Only the last 200 bytes are missing, so the start of each file still looks right. Loading itself
// has to notice, without a call to image(), so that a damaged file is never taken in.
TEST(Picture, TruncatedFilesAreRefusedWhenLoaded) {
    test::TempFolder folder;
    const QImage image = PictureFixtures::quadrants({40, 30});
    folder.write(QStringLiteral("half.jpg"), PictureFixtures::jpeg(image).chopped(200));
    folder.write(QStringLiteral("half.bmp"), PictureFixtures::bmp(image).chopped(200));
    expectLoadRefused(folder, QStringLiteral("half.jpg"));
    expectLoadRefused(folder, QStringLiteral("half.bmp"));
}

// The promised size must equal the decoded one whatever the target's shape: an exact eighth of 800
// by 600, a very flat one, one larger than the picture, and an invalid QSize.
TEST(Picture, ImageSizeForTargetMatchesTheDecode) {
    const Picture picture = Picture::fromStoredData(
        PictureFixtures::jpeg(PictureFixtures::quadrants({800, 600})), PictureKind::Jpeg);
    for (QSize target : {QSize(100, 75), QSize(350, 10), QSize(1000, 1000), QSize()})
        EXPECT_EQ(picture.image(target).size(), picture.imageSizeFor(target));
}

} // namespace
} // namespace koravel
