// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/PictureIntake.h"

#include "core/Error.h"
#include "core/picture/JpegDecoder.h"
#include "core/picture/PictureDecoder.h"
#include "core/picture/PicturePreview.h"
#include "tests/core/picture/PictureFixtures.h"
#include "tests/core/picture/PictureSamples.h"
#include "tests/support/core/ErrorOf.h"
#include "tests/support/core/TempFolder.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::errorOf;
using test::PictureFixtures;
using test::PictureSamples;
using test::TempFolder;

// Runs PictureIntake::prepare on files in a temporary folder and checks what comes back: name,
// stored bytes, type, preview and orientation, or the text of the error. Each test builds its
// bytes in memory, writes them through this helper and hands the returned path to prepare, so the
// TempFolder has to outlive that call. Stored pictures and previews are decoded again to check
// size and pixels.
QString written(const TempFolder& folder, const QString& name, const QByteArray& bytes) {
    folder.write(name, bytes);
    return folder.file(name);
}

// Each further format is stored as its own bytes, under the tag of the format its bytes are in
// whatever the file is called, and shows as the picture it holds.
TEST(PictureIntake, EachFormatIsStoredAsItsOwnBytesWithItsTag) {
    const QImage image = PictureFixtures::quadrants(QSize(64, 48));
    std::vector<PictureSamples::FormatFile> cases = PictureSamples::furtherFormats(image);
    cases.push_back({"f.jpg", PictureFixtures::jpeg(image), "jpg"});
    // Named as another format: the bytes decide.
    cases.push_back({"g.jpg", PictureSamples::written(image, "png"), "png"});
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = written(folder, QLatin1String(c.name), c.bytes);
        const PreparedPicture prepared = PictureIntake::prepare(path);
        EXPECT_EQ(prepared.fileName, QLatin1String(c.name));
        EXPECT_EQ(prepared.picture.data, c.bytes);
        EXPECT_EQ(typeTagOf(prepared.picture.type), QLatin1String(c.tag));
        // At 64 x 48 the pictures are small enough to need no preview.
        EXPECT_TRUE(prepared.preview.isEmpty());
        EXPECT_EQ(PictureDecoder::decode(prepared.picture).size(), image.size());
    }
}

TEST(PictureIntake, BitmapIsStoredAsAPlainBmpOfTheSameImage) {
    // The comparison at the end is exact, which works because BMP is lossless and both sides are
    // brought to RGB32.
    const QImage image = PictureFixtures::quadrants(QSize(20, 10)).convertToFormat(QImage::Format_RGB32);
    TempFolder folder;
    const PreparedPicture prepared = PictureIntake::prepare(
        written(folder, QStringLiteral("top.bmp"), PictureFixtures::topDownBmp(image)));
    EXPECT_EQ(prepared.picture.type, PictureType::Bitmap);
    // Written again bottom-up, the usual way round (a positive height in the info header).
    ASSERT_TRUE(prepared.picture.data.startsWith("BM"));
    // Offset 22 is the height: 14 bytes of file header, then 4 each for header size and width.
    // Top-down rows would give -10 here.
    EXPECT_EQ(qFromLittleEndian<qint32>(prepared.picture.data.constData() + 22), image.height());
    EXPECT_EQ(QImage::fromData(prepared.picture.data, "BMP").convertToFormat(QImage::Format_RGB32), image);
}

TEST(PictureIntake, LargePictureOfAnyFormatGetsAJpegPreviewInItsStoredOrientation) {
    const QImage wide = PictureFixtures::quadrants(QSize(2000, 1000));
    TempFolder folder;
    for (const auto& [name, bytes] : {std::pair{"wide.png", PictureSamples::written(wide, "png")},
                                      std::pair{"wide.jpg", PictureSamples::orientedJpeg(wide, 6)}}) {
        SCOPED_TRACE(name);
        const PreparedPicture prepared = PictureIntake::prepare(written(folder, QLatin1String(name), bytes));
        const QImage preview = JpegDecoder::decode(prepared.preview);
        // A 2:1 picture limited by its width gets half of it as height. Orientation 6 swaps the
        // sides for display, so a preview already turned would be upright and fail here.
        EXPECT_EQ(preview.size(), QSize(PicturePreview::bound.width(), PicturePreview::bound.width() / 2));
        // Turning by orientation 6 would bring the blue bottom left quadrant to this corner.
        EXPECT_TRUE(PictureFixtures::near(preview.pixel(10, 10), qRgb(255, 0, 0)));
    }
}

TEST(PictureIntake, TheOrientationComesWithThePicture) {
    const QImage image = PictureFixtures::quadrants(QSize(40, 30));
    TempFolder folder;
    EXPECT_EQ(PictureIntake::prepare(
                  written(folder, QStringLiteral("6.jpg"), PictureSamples::orientedJpeg(image, 6)))
                  .orientation,
              6);
    EXPECT_EQ(PictureIntake::prepare(written(folder, QStringLiteral("t.tif"), PictureSamples::tiff(image, 8)))
                  .orientation,
              8);
    // This JPEG is written without an orientation tag, which must count as 1, the upright one.
    EXPECT_EQ(PictureIntake::prepare(written(folder, QStringLiteral("1.jpg"), PictureFixtures::jpeg(image)))
                  .orientation,
              1);
}

TEST(PictureIntake, RefusalsNameTheFile) {
    TempFolder folder;
    const QByteArray jpeg = PictureFixtures::jpeg(PictureFixtures::quadrants(QSize(64, 48)));
    // Half a JPEG still begins with the right marker, so looking at the first bytes alone would
    // let it through.
    const QString cut = written(folder, QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() / 2));
    EXPECT_TRUE(errorOf([&] { PictureIntake::prepare(cut); }).contains(QStringLiteral("cut.jpg")));
    // The reverse case: a picture's name on bytes that are no picture.
    const QString text = written(folder, QStringLiteral("notes.png"), "just words");
    EXPECT_TRUE(errorOf([&] { PictureIntake::prepare(text); }).contains(QStringLiteral("notes.png")));

    // A file of 300 MB is refused from its size: a sparse one, so that reading it would show.
    const QString huge = written(folder, QStringLiteral("huge.jpg"), jpeg);
    // Growing the file keeps the whole JPEG at its start, so the length is what the refusal must
    // rest on, and the message has to state it.
    QFile file(huge);
    ASSERT_TRUE(file.resize(qint64(300) * 1024 * 1024));
    EXPECT_TRUE(errorOf([&] { PictureIntake::prepare(huge); }).contains(QStringLiteral("300 MB")));
}

} // namespace
} // namespace koravel
