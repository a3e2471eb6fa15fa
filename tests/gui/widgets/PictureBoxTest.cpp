// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/picture/PictureFixtures.h"

#include "core/Error.h"
#include "core/picture/Picture.h"
#include "gui/widgets/PictureBox.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::PictureFixtures;

// Checks where PictureBox draws its picture, at what scale it decodes a JPEG, and when it refuses
// data or emits its signals. Pictures are made in memory, given to a box of known size, and
// checked through the rectangle it reports and the pixels it draws on a white canvas. Resizing a
// box in mid-test drives the later steps, so those depend on the sizes and pictures set before
// them.
QImage solid(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The box drawn over a white background.
QImage rendered(PictureBox& box) {
    QImage canvas(box.size(), QImage::Format_RGB32);
    canvas.fill(Qt::white);
    // Without DrawWindowBackground the box does not fill its own background, so pixels outside the
    // picture stay white and can be told from drawn ones.
    box.render(&canvas, QPoint(), QRegion(), QWidget::DrawChildren);
    return canvas;
}

TEST(PictureBox, LargePictureIsScaledDownToFitCentredWithItsProportions) {
    PictureBox box;
    box.resize(200, 200);
    box.setImage(PictureFixtures::quadrants({800, 400}));
    // The smaller of 200/800 and 200/400 decides: at 1/4 the picture is 200 by 100, and (200 -
    // 100) / 2 leaves 50 above it.
    EXPECT_EQ(box.pictureRect(), QRect(0, 50, 200, 100));

    const QImage canvas = rendered(box);
    EXPECT_EQ(canvas.pixel(100, 20), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(100, 180), qRgb(255, 255, 255));
    // Each point lies two pixels inside a corner of the drawn picture, one in each coloured
    // quarter. The tolerance of 8 allows for small colour changes from scaling.
    EXPECT_TRUE(PictureFixtures::near(canvas.pixel(2, 52), qRgb(255, 0, 0), 8));
    EXPECT_TRUE(PictureFixtures::near(canvas.pixel(197, 52), qRgb(0, 255, 0), 8));
    EXPECT_TRUE(PictureFixtures::near(canvas.pixel(2, 147), qRgb(0, 0, 255), 8));
    EXPECT_TRUE(PictureFixtures::near(canvas.pixel(197, 147), qRgb(255, 255, 0), 8));

    box.resize(100, 300); // now the width limits
    // 100/800 is 1/8, which gives 100 by 50 with (300 - 50) / 2 = 125 above.
    EXPECT_EQ(box.pictureRect(), QRect(0, 125, 100, 50));
}

TEST(PictureBox, SmallPictureIsCentredAtItsOwnSize) {
    PictureBox box;
    box.resize(200, 200);
    const QImage image = solid({50, 40}, Qt::red);
    box.setImage(image);
    // The picture is not enlarged although the box has room: (200 - 50) / 2 = 75 and (200 - 40) /
    // 2 = 80.
    EXPECT_EQ(box.pictureRect(), QRect(75, 80, 50, 40));
    EXPECT_EQ(box.image(), image);

    const QImage canvas = rendered(box);
    // The first and last pixels of the picture: 75 + 50 - 1 = 124 across and 80 + 40 - 1 = 119
    // down. The four points after them lie one pixel outside each edge.
    EXPECT_EQ(canvas.pixel(75, 80), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(124, 119), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(74, 100), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(125, 100), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(100, 79), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(100, 120), qRgb(255, 255, 255));
}

TEST(PictureBox, ImagePropertyIsThePictureAsLoadedAndNullWhenEmpty) {
    PictureBox box;
    box.resize(300, 300);
    EXPECT_TRUE(box.property("image").value<QImage>().isNull());

    const QImage bitmap = PictureFixtures::quadrants({40, 20});
    box.setPicture(Picture::fromStoredData(PictureFixtures::bmp(bitmap), PictureKind::Bitmap));
    const QImage shown = box.property("image").value<QImage>();
    ASSERT_EQ(shown.size(), bitmap.size());
    // Converted first, because images in different formats may not compare equal even when they
    // look the same. A bitmap loses nothing, so no tolerance is needed.
    EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), bitmap);

    box.clear();
    EXPECT_TRUE(box.property("image").value<QImage>().isNull());
    EXPECT_TRUE(box.pictureRect().isEmpty());
    EXPECT_EQ(rendered(box).pixel(150, 150), qRgb(255, 255, 255));
}

TEST(PictureBox, JpegIsDecodedAtTheScaleThatCoversTheBox) {
    const Picture photo = Picture::fromStoredData(
        PictureFixtures::jpeg(PictureFixtures::quadrants({1600, 1200})), PictureKind::Jpeg);
    PictureBox box;
    box.resize(200, 150);
    box.show(); // a hidden widget gets its resize events only when shown
    box.setPicture(photo);
    EXPECT_EQ(box.image().size(), QSize(200, 150)); // 1/8
    // The picture's own size is still reported, although the decoded image is only an eighth of
    // it.
    EXPECT_EQ(box.pictureSize(), QSize(1600, 1200));
    EXPECT_EQ(box.pictureRect(), QRect(0, 0, 200, 150));

    box.resize(400, 150); // the height still decides: the decode covers it
    EXPECT_EQ(box.image().size(), QSize(200, 150));
    // 150/1200 is again 1/8, so the picture stays 200 wide and (400 - 200) / 2 = 100 is left at
    // each side.
    EXPECT_EQ(box.pictureRect(), QRect(100, 0, 200, 150));

    box.resize(500, 400); // larger: decoded again at 3/8
    // The box needs 500/1600 = 0.3125 of the full size. 2/8 falls short of that, so 3/8 is the
    // smallest step in eighths that covers it.
    EXPECT_EQ(box.image().size(), QSize(600, 450));
    // Drawn at 0.3125 the picture is 375 high, and half of the remaining 25 is cut down to 12.
    EXPECT_EQ(box.pictureRect(), QRect(0, 12, 500, 375));
    EXPECT_TRUE(PictureFixtures::near(rendered(box).pixel(10, 20), qRgb(255, 0, 0), 8));
}

TEST(PictureBox, PreviewIsShownWhileItCoversTheBoxAndAsksForThePictureOnceOutgrown) {
    const Picture preview = Picture::fromStoredData(
        PictureFixtures::jpeg(PictureFixtures::quadrants({1280, 853})), PictureKind::Jpeg);
    PictureBox box;
    box.resize(400, 300);
    box.show();
    QSignalSpy outgrown(&box, &PictureBox::previewOutgrown);
    ASSERT_TRUE(box.previewCovers(preview.size()));
    box.setPreview(preview);
    EXPECT_TRUE(box.showsPreview());
    // 400/1280 is 0.3125, so 3/8 is decoded here too. 853 * 3/8 = 319.875 is rounded up to 320.
    EXPECT_EQ(box.image().size(), QSize(480, 320)); // the preview at 3/8
    // 853 * 0.3125 = 266.56 is cut to 266, which leaves (300 - 266) / 2 = 17 above.
    EXPECT_EQ(box.pictureRect(), QRect(0, 17, 400, 266));

    box.resize(1200, 1000); // the width still reaches the box
    EXPECT_TRUE(box.previewCovers(preview.size()));
    EXPECT_EQ(outgrown.count(), 0);
    // At 1200/1280 = 0.9375 the preview is still drawn below its full size: 853 * 0.9375 = 799.69
    // gives 799 lines.
    EXPECT_EQ(box.pictureRect(), QRect(0, 100, 1200, 799));

    // Both 1300/1280 and 900/853 are above 1, so a larger picture could fill more of the box than
    // the preview does.
    box.resize(1300, 900); // the preview would be drawn smaller than its picture
    EXPECT_FALSE(box.previewCovers(preview.size()));
    EXPECT_EQ(outgrown.count(), 1);

    box.setPicture(preview); // shown as a picture of its own, it is never outgrown
    EXPECT_FALSE(box.showsPreview());
    box.resize(1400, 1000);
    EXPECT_EQ(outgrown.count(), 1);
}

TEST(PictureBox, PictureThatDoesNotDecodeLeavesTheBoxAsItWas) {
    PictureBox box;
    box.resize(100, 100);
    const QImage before = solid({10, 10}, Qt::blue);
    box.setImage(before);
    const QByteArray jpeg = PictureFixtures::jpeg(PictureFixtures::quadrants({64, 64}));
    // FF DA is the JPEG marker that starts the compressed scan. Cutting 100 bytes after it keeps
    // the headers whole but loses picture data.
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    ASSERT_GT(scan, 0);
    const Picture truncated = Picture::fromStoredData(jpeg.left(scan + 100), PictureKind::Jpeg);
    EXPECT_THROW(box.setPicture(truncated), Error);
    // The old image survives, so a decode has to succeed before the box gives up what it shows.
    EXPECT_EQ(box.image(), before);
}

// A preview is the program's own copy: damage libjpeg would get over means the picture itself
// is to be shown instead.
TEST(PictureBox, PreviewWithRecoverableDamageIsRefused) {
    PictureBox box;
    box.resize(100, 100);
    const QImage before = solid({10, 10}, Qt::blue);
    box.setImage(before);
    QByteArray jpeg = PictureFixtures::jpeg(PictureFixtures::quadrants({128, 96}));
    const qsizetype scan = jpeg.indexOf("\xFF\xDA");
    ASSERT_GT(scan, 0);
    // Only bytes well behind the scan marker change, so headers and length stay intact. 0x55 is
    // not 0xFF, the byte that begins a marker, so no false marker arises.
    for (qsizetype at = scan + 40; at < scan + 140; ++at)
        jpeg[at] = 0x55;
    const Picture damaged = Picture::fromStoredData(jpeg, PictureKind::Jpeg);
    EXPECT_THROW(box.setPreview(damaged), Error);
    EXPECT_EQ(box.image(), before);
    EXPECT_FALSE(box.showsPreview());

    // The same bytes are accepted as a picture: only a preview is held to the stricter rule.
    box.setPicture(damaged);
    EXPECT_EQ(box.pictureSize(), QSize(128, 96));
}

TEST(PictureBox, LeftClickInsideEmitsClicked) {
    PictureBox box;
    box.resize(100, 100);
    QSignalSpy clicks(&box, &PictureBox::clicked);

    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(clicks.count(), 1);

    QTest::mouseClick(&box, Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_EQ(clicks.count(), 1);

    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(50, 50));
    // x = 150 lies outside the box, which is 100 wide. Press and release both have to fall inside
    // for a click.
    QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(150, 50)); // dragged off the box
    EXPECT_EQ(clicks.count(), 1);
}

} // namespace
} // namespace koravel
