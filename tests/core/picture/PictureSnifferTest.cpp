// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/picture/PictureFixtures.h"
#include "tests/core/picture/PictureSamples.h"

#include "core/picture/PictureSniffer.h"
#include "core/picture/PictureType.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::PictureFixtures;
using test::PictureSamples;

// Checks that a picture's type is recognised from its leading bytes, and that types and their
// short tags map to each other. One test feeds headers of accepted formats to the sniffer, a
// second feeds data it must turn down, and the third takes a type to its tag and back. The samples
// are encoded from one small image or spelled out as bytes. Where only the brands of an ISO media
// file matter, ftyp() builds the box by hand, so a brand combination can be tried without a real
// encoder.
QByteArray ftyp(QByteArrayView major, std::initializer_list<QByteArrayView> compatible) {
    QByteArray box;
    // Sixteen bytes cover the size, the box type, the major brand and the minor version; each
    // compatible brand adds four. Two brands give 24, hex 18, which the padding makes 00000018:
    // four bytes, most significant first. The sum holds only while every brand is exactly four
    // characters.
    const int size = 16 + 4 * static_cast<int>(compatible.size());
    box.append(QByteArray::fromHex(QByteArray::number(size, 16).rightJustified(8, '0')));
    box.append("ftyp");
    box.append(major.data(), major.size());
    box.append(4, '\0'); // minor version
    for (QByteArrayView brand : compatible)
        box.append(brand.data(), brand.size());
    box.append(QByteArray::fromHex("0000000c6d657461")); // the next box: what follows is not looked at
    return box;
}

TEST(PictureSniffer, TellsEachFormatFromItsFirstBytesAlone) {
    const QImage image = PictureFixtures::quadrants({32, 24});
    struct Case {
        const char* name;
        // Samples written as literals pass their length explicitly, because they contain zero
        // bytes at which a plain C string would end.
        QByteArray data;
        PictureType type;
        // Null for the types that have no tag; the loop then expects a null QString.
        const char* tag;
    } cases[] = {
        {"JPEG", PictureFixtures::jpeg(image), PictureType::Jpeg, "jpg"},
        {"BMP", PictureFixtures::bmp(image), PictureType::Bitmap, "bmp"},
        {"PNG", PictureSamples::written(image, "png"), PictureType::Png, "png"},
        {"GIF89a", PictureSamples::gif({image}), PictureType::Gif, "gif"},
        {"GIF87a", QByteArray("GIF87a\x20\0\x18\0\0\0\0", 13), PictureType::Gif, "gif"},
        {"TIFF little-endian", PictureSamples::written(image, "tiff"), PictureType::Tiff, "tif"},
        {"TIFF big-endian", QByteArray("MM\0*\0\0\0\x08", 8), PictureType::Tiff, "tif"},
        {"BigTIFF", QByteArray("II+\0\x08\0\0\0", 8), PictureType::Tiff, "tif"},
        {"WebP", PictureSamples::written(image, "webp"), PictureType::WebP, "webp"},
        {"HEIC", PictureSamples::heic(image), PictureType::Heif, "heic"},
        {"HEIF by compatible brand", ftyp("mif1", {"mif1", "heic"}), PictureType::Heif, "heic"},
        {"HEIF of unnamed coding", ftyp("mif1", {"mif1", "miaf"}), PictureType::Heif, "heic"},
        {"HEVC sequence", ftyp("msf1", {"hevc"}), PictureType::Heif, "heic"},
        {"icon", PictureFixtures::icon(image), PictureType::Icon, nullptr},
        {"placeable metafile", PictureFixtures::metafile(true), PictureType::Metafile, nullptr},
        {"plain metafile", PictureFixtures::metafile(false), PictureType::Metafile, nullptr},
        {"enhanced metafile", PictureFixtures::enhancedMetafile(), PictureType::EnhancedMetafile, nullptr},
    };
    for (const Case& c : cases) {
        // The file reader hands over no more than the header.
        const std::optional<PictureType> type =
            PictureSniffer::sniff(c.data.left(PictureSniffer::headerBytes));
        // Stops the test on a miss, since the next lines dereference the optional.
        ASSERT_TRUE(type.has_value()) << c.name;
        EXPECT_EQ(*type, c.type) << c.name;
        EXPECT_EQ(typeTagOf(*type), c.tag ? QString::fromLatin1(c.tag) : QString()) << c.name;
        // A null and an empty QString compare equal, so the line above can't tell them apart; this
        // one requires a real null where there is no tag and a non-null string elsewhere.
        EXPECT_EQ(typeTagOf(*type).isNull(), c.tag == nullptr) << c.name;
    }
}

// Several entries are one step away from an accepted one: the PNG signature differs in its last
// byte, and the cursor has type 2 where an icon has 1. The AVIF entry lists mif1 as a compatible
// brand, so that brand alone must not make a file HEIF.
TEST(PictureSniffer, OtherDataIsNoPicture) {
    struct Case {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("hello, world")},
        {"JPEG cut after two bytes", QByteArray("\xFF\xD8", 2)},
        {"PNG signature damaged", QByteArray("\x89PNG\r\n\x1A\x0D", 8)},
        {"GIF of no version", QByteArray("GIF88a\0\0\0\0", 10)},
        {"RIFF sound", QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16)},
        {"AVIF", ftyp("avif", {"avif", "mif1", "miaf"})},
        {"MP4 video", ftyp("isom", {"isom", "iso2", "mp41"})},
        {"ftyp box cut short", QByteArray("\0\0\0\x18"
                                          "ftyp",
                                          8)},
        {"PDF", QByteArray("%PDF-1.7\n")},
        {"ZIP", QByteArray("PK\x03\x04\x14\0", 6)},
        {"icon of no images", QByteArray("\0\0\x01\0\0\0", 6)},
        {"cursor", QByteArray("\0\0\x02\0\x01\0", 6)},
        {"metafile of an unknown version", QByteArray("\x01\0\x09\0\x00\x02", 6)},
        {"enhanced metafile cut short", PictureFixtures::enhancedMetafile().left(40)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(PictureSniffer::sniff(c.data).has_value()) << c.name;
}

TEST(PictureType, TagsNameTheFormatsThatAreShown) {
    for (PictureType type : {PictureType::Jpeg, PictureType::Bitmap, PictureType::Png, PictureType::Gif,
                             PictureType::Tiff, PictureType::WebP, PictureType::Heif}) {
        // The tag must lead back to the same type, so no two of these seven may share one.
        const std::optional<PictureType> back = pictureTypeForTag(typeTagOf(type));
        ASSERT_TRUE(back.has_value()) << qPrintable(displayNameOf(type));
        EXPECT_EQ(*back, type);
    }
    // The match is exact: capitals and the longer spellings find nothing, nor do the extensions of
    // the types without a tag.
    for (const char* tag : {"", "JPG", "jpeg", "tiff", "heif", "ico", "wmf", "emf"})
        EXPECT_FALSE(pictureTypeForTag(QString::fromLatin1(tag)).has_value()) << tag;
    EXPECT_FALSE(pictureTypeForTag(QString()).has_value());
}

} // namespace
} // namespace koravel
