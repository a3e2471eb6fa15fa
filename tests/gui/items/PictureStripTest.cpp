// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/gui/items/PictureStripFixture.h"

#include "core/database/DatabaseFileCreator.h"
#include "core/picture/JpegDecoder.h"
#include "core/picture/JpegEncoder.h"
#include "core/picture/PicturePreview.h"
#include "core/store/CollectionSchema.h"
#include "gui/application/ErrorGuard.h"
#include "gui/items/PictureOpenDialog.h"
#include "gui/items/PictureStrip.h"
#include "gui/pictures/PictureWindow.h"
#include "gui/widgets/PictureBox.h"
#include "tests/core/picture/PictureFixtures.h"
#include "tests/core/picture/PictureSamples.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace koravel::test {
namespace {

// Works the editor's picture strip through PictureStripFixture and compares what its list and box
// show with what the database holds and what the message boxes said. Helpers read the stored
// bytes, tags and previews back by file name. A test that expects a dialog queues the answers on a
// ModalAnswerer, presses the button and then calls waitDone before it checks anything. Older or
// damaged databases are prepared by SQL behind the strip's back, so refreshList has to follow
// before the strip shows them. The last test needs no strip and examines the file dialog alone.
QByteArray storedPicture(const CollectionFolder& collection, const QString& fileName) {
    DatabaseConnection other(collection.databasePath());
    DatabaseQuery query(other);
    query.addLine(QStringLiteral("select pic from pic where FileName='") + fileName + QStringLiteral("'"));
    query.open();
    return query.readBytes(QStringLiteral("pic"));
}

// A null tag comes back as the text NULL, so that it can be told from a tag that is empty.
QString storedTag(const CollectionFolder& collection, const QString& fileName) {
    return collection.value(QStringLiteral("select coalesce(exc, 'NULL') as v from pic where FileName='") +
                            fileName + QStringLiteral("'"));
}

// A picture of quadrants, not one plain colour, and at 40 by 30 small enough to be stored without
// a preview.
const QImage red = PictureFixtures::quadrants(QSize(40, 30));

// The stored preview of the picture of that file name; empty when it has none.
QByteArray storedPreview(const CollectionFolder& collection, const QString& fileName) {
    // A connection of its own sees only what has been committed, so the preview read here is
    // really saved and not just pending in the strip's connection.
    DatabaseConnection other(collection.databasePath());
    DatabaseQuery query(other);
    query.addLine(QStringLiteral("select preview from picpreview join pic on picid=pic.id where FileName='") +
                  fileName + QStringLiteral("'"));
    query.open();
    return query.readBytes(QStringLiteral("preview"));
}

int previewRows(const CollectionFolder& collection) {
    return collection.value(QStringLiteral("select count(*) as v from picpreview")).toInt();
}

// Stores a JPEG for item 7 as an earlier run of the program would have, without a preview.
void insertPicture(const CollectionFolder& collection, const QString& fileName, const QByteArray& jpeg) {
    // The strip takes no part in this, so the entry is not listed until refreshList is called.
    collection.run(
        QStringLiteral("insert into pic (collid, FileName, exc, pic) values (7, '%1', 'jpg', X'%2')")
            .arg(fileName, QLatin1String(jpeg.toHex())));
}

// Large enough to be given a preview, and three to two in shape, so that scaled heights can be
// worked out from widths.
const QByteArray cameraJpeg = PictureFixtures::jpeg(PictureFixtures::quadrants(QSize(3000, 2000)));
// Another photo, of other bytes: the same bytes are added to an item only once.
const QByteArray otherCameraJpeg = PictureFixtures::jpeg(PictureFixtures::quadrants(QSize(2000, 3000)));
// Twelve bytes, too few to hold a picture, for tests in which stored data must fail to decode.
const QByteArray corruptJpeg = QByteArray::fromHex("FFD8FFE000104A4649460001");

// Resizes the dialog around the strip, since its layout decides the size of the strip and the box.
// The events are run so that whatever the box does about its new size has happened on return.
void resizeWindow(PictureStripFixture& fixture, QSize size) {
    fixture.strip().window()->resize(size);
    QCoreApplication::processEvents();
}

TEST(PictureStrip, JpegIsStoredAsTheFileItself) {
    PictureStripFixture fixture;
    const QByteArray jpeg = PictureFixtures::jpeg(PictureFixtures::quadrants(QSize(64, 48)));
    fixture.addPicture(fixture.pictureFile(QStringLiteral("Vase.jpg"), jpeg));

    // Equal bytes rule out that the picture was decoded and encoded again on its way in, which
    // would cost a JPEG some of its quality.
    EXPECT_EQ(storedPicture(fixture.collection, QStringLiteral("Vase.jpg")), jpeg);
    EXPECT_EQ(fixture.rows(QStringLiteral("collid=7")), 1);
    EXPECT_EQ(fixture.listed(), QStringList{QStringLiteral("Vase.jpg")});
    EXPECT_EQ(fixture.box()->pictureSize(), QSize(64, 48));
}

TEST(PictureStrip, LargePicturesAreStoredWithAPreviewSmallOnesWithout) {
    PictureStripFixture fixture;
    fixture.addPicture(fixture.pictureFile(QStringLiteral("camera.jpg"), cameraJpeg));
    fixture.addPicture(fixture.pictureFile(QStringLiteral("small.jpg"), PictureFixtures::jpeg(red)));
    // Only the width is over the bound here, 1400 by 8: one side too long is enough for a preview
    // to be made.
    fixture.addPicture(fixture.pictureFile(QStringLiteral("wide.bmp"),
                                           PictureFixtures::bmp(PictureFixtures::quadrants({1400, 8}))));
    ASSERT_EQ(fixture.rows(), 3);

    EXPECT_EQ(storedPicture(fixture.collection, QStringLiteral("camera.jpg")), cameraJpeg);
    const QImage preview =
        JpegDecoder::decode(storedPreview(fixture.collection, QStringLiteral("camera.jpg")));
    ASSERT_FALSE(preview.isNull());
    EXPECT_LE(preview.width(), PicturePreview::bound.width());
    EXPECT_LE(preview.height(), PicturePreview::bound.height());
    // The preview fills the bound in width and is not merely somewhere below it. The height
    // follows from the shape: a width of 1280 gives 1280 * 2000 / 3000 = 853, with one pixel
    // allowed for rounding.
    EXPECT_EQ(preview.width(), PicturePreview::bound.width());
    EXPECT_NEAR(preview.height(), preview.width() * 2000 / 3000, 1);
    EXPECT_TRUE(storedPreview(fixture.collection, QStringLiteral("small.jpg")).isEmpty());
    // A large picture of another format gets a JPEG preview too.
    EXPECT_EQ(JpegDecoder::readSize(storedPreview(fixture.collection, QStringLiteral("wide.bmp"))).width(),
              PicturePreview::bound.width());
    // The two large pictures have a preview, the small one has not even an empty row.
    EXPECT_EQ(previewRows(fixture.collection), 2);
}

TEST(PictureStrip, ShowingUsesThePreviewWhileItCoversTheBoxAndReadsThePictureBeyond) {
    PictureStripFixture fixture;
    fixture.addPicture(fixture.pictureFile(QStringLiteral("camera.jpg"), cameraJpeg));
    // Damaged picture data is never noticed while the preview is what is shown.
    fixture.collection.run(QStringLiteral("update pic set pic=X'") + QLatin1String(corruptJpeg.toHex()) +
                           QStringLiteral("'"));
    fixture.strip().refreshList();
    PictureBox& box = *fixture.box();
    EXPECT_TRUE(box.showsPreview());
    // While a preview is shown, pictureSize is the preview's size and not the 3000 by 2000 of the
    // picture.
    EXPECT_EQ(box.pictureSize(), QSize(1280, 853));
    EXPECT_LE(box.image().width(), PicturePreview::bound.width());
    // The picture is fitted to the width of the box and centred in its height. One pixel is
    // allowed either way, since the halves and thirds are rounded.
    const QRect drawn = box.pictureRect();
    EXPECT_EQ(drawn.width(), box.width());
    EXPECT_NEAR(drawn.height(), box.width() * 2000 / 3000, 1);
    EXPECT_NEAR(drawn.top(), (box.height() - drawn.height()) / 2, 1);

    // Grown past the preview, the box needs the picture itself: read now, it is found damaged.
    ModalAnswerer answerer;
    // Queued before the resize, because the reading and the error box it leads to happen while
    // resizeWindow runs the events.
    answerer.answer(QMessageBox::Ok);
    resizeWindow(fixture, QSize(1600, 1400));
    // Without this the rest would prove nothing: only a box wider than the preview makes the strip
    // read the picture.
    ASSERT_GT(box.width(), PicturePreview::bound.width());
    ASSERT_TRUE(answerer.waitDone());
    ASSERT_EQ(answerer.texts().size(), 1);
    EXPECT_TRUE(answerer.texts().first().startsWith(QStringLiteral("无法读取保存的图片")));
    // After the failure the box is empty. It does not go back to the preview it was showing a
    // moment before.
    EXPECT_FALSE(box.showsPreview());
    EXPECT_TRUE(box.image().isNull());
}

TEST(PictureStrip, BoxLargerThanThePreviewShowsThePictureItself) {
    PictureStripFixture fixture;
    fixture.addPicture(fixture.pictureFile(QStringLiteral("camera.jpg"), cameraJpeg));
    // The window is enlarged before the list is refreshed, so the choice between preview and
    // picture is made for a box that is already too large for the preview.
    resizeWindow(fixture, QSize(1600, 1400));
    fixture.strip().refreshList();
    EXPECT_FALSE(fixture.box()->showsPreview());
    EXPECT_EQ(fixture.box()->pictureSize(), QSize(3000, 2000));

    resizeWindow(fixture, QSize(300, 400)); // shrinking keeps the picture: nothing to read
    EXPECT_EQ(fixture.box()->pictureSize(), QSize(3000, 2000));
}

TEST(PictureStrip, DamagedPreviewLeavesThePictureToBeShown) {
    PictureStripFixture fixture;
    fixture.addPicture(fixture.pictureFile(QStringLiteral("camera.jpg"), cameraJpeg));
    // FF DA is the JPEG marker that begins the scan. A cut 100 bytes after it leaves the headers
    // whole, so the size can still be read although nearly all of the image data is gone.
    const qsizetype scan = cameraJpeg.indexOf("\xFF\xDA");
    // Two kinds of damage: bytes that hold no picture at all, and a JPEG that starts well and
    // breaks off.
    for (const QByteArray& damage : {corruptJpeg, cameraJpeg.left(scan + 100)}) {
        fixture.collection.run(QStringLiteral("update picpreview set preview=X'") +
                               QLatin1String(damage.toHex()) + QStringLiteral("'"));
        fixture.strip().refreshList();
        // No answer is queued in this test, so the strip has to turn to the picture itself without
        // raising a box about the preview.
        EXPECT_FALSE(fixture.box()->showsPreview());
        EXPECT_EQ(fixture.box()->pictureSize(), QSize(3000, 2000));
    }
}

TEST(PictureStrip, DeletingAPictureDeletesItsPreview) {
    PictureStripFixture fixture;
    fixture.addPicture(fixture.pictureFile(QStringLiteral("first.jpg"), cameraJpeg));
    // Other bytes than the first, because an item does not take the same bytes twice.
    fixture.addPicture(fixture.pictureFile(QStringLiteral("second.jpg"), otherCameraJpeg));
    ASSERT_EQ(previewRows(fixture.collection), 2);
    // The strip selects the picture added last, so the first has to be chosen before the delete
    // button is pressed.
    fixture.select(0);
    ModalAnswerer answerer;
    answerer.answer(QMessageBox::Yes);
    fixture.button("RzBitBtn4")->click();
    ASSERT_TRUE(answerer.waitDone());
    EXPECT_EQ(fixture.listed(), QStringList{QStringLiteral("second.jpg")});
    EXPECT_EQ(previewRows(fixture.collection), 1);
    // The count alone would also be right if the wrong preview had been deleted; this shows that
    // the one left belongs to the picture left.
    EXPECT_FALSE(storedPreview(fixture.collection, QStringLiteral("second.jpg")).isEmpty());
}

TEST(PictureStrip, DatabaseWithoutPreviewsGetsThemAsItsPicturesAreShown) {
    PictureStripFixture fixture;
    // makeOld(false) is the form used for a database without previews; the tests that go on to
    // insert into picpreview call makeOld(true).
    fixture.collection.makeOld(false);
    insertPicture(fixture.collection, QStringLiteral("old.jpg"), cameraJpeg);
    fixture.collection.bringUpToDate();
    // The first showing has no preview to use, so it reads the picture itself and stores a preview
    // on the way. That is why the box shows 3000 by 2000 while the table already holds one row.
    fixture.strip().refreshList();
    EXPECT_EQ(fixture.box()->pictureSize(), QSize(3000, 2000));
    EXPECT_FALSE(fixture.box()->showsPreview());
    EXPECT_EQ(previewRows(fixture.collection), 1);
    EXPECT_EQ(fixture.collection.version(), CollectionSchema::latest);

    fixture.addPicture(fixture.pictureFile(QStringLiteral("new.jpg"), otherCameraJpeg));
    EXPECT_EQ(previewRows(fixture.collection), 2);
    fixture.select(1);
    EXPECT_TRUE(fixture.box()->showsPreview());
    // The old picture was read in full at its first showing; now the preview made then is used.
    fixture.select(0);
    EXPECT_TRUE(fixture.box()->showsPreview());
}

// What the program's encoder once did to every preview over 64 KB: at each growth of its output
// it lost the bytes of the block of coefficients it was writing.
QByteArray withBytesLostAtTheFirstBlock(const QByteArray& preview) {
    // Drops the 200 bytes before the 64 KB mark, numbers 65,336 to 65,535, and joins what lies on
    // both sides. The beginning and the end of the file stay as they were, and only the data
    // between them no longer fits together.
    const qsizetype block = 64 * 1024;
    // A shorter preview would have lost nothing, and the case built on it would pass without
    // testing anything, so the program stops.
    if (preview.size() <= block)
        qFatal("the preview does not reach past the first block");
    return preview.left(block - 200) + preview.mid(block);
}

// The detail is there for the size: the preview made from this photo has to pass 64 KB for
// withBytesLostAtTheFirstBlock to accept it.
const QByteArray detailedPhoto = PictureFixtures::jpeg(PictureFixtures::detailed({3000, 2000}), 92);

// The picture as the strip shows it through its preview, for comparing with what was shown.
QImage scaledOriginal(QSize size) {
    // Goes through the same bound as a preview does, then takes exactly the size asked for. The
    // shape may be off by a rounded pixel, which is why the aspect ratio is ignored: the
    // comparison needs two images of one size.
    return Picture::fromStoredData(detailedPhoto, PictureKind::Jpeg)
        .image(PicturePreview::bound)
        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Decodes with damage refused, so that a preview only partly readable does not pass. The mean
// difference may go up to 8 to leave room for what JPEG compression and scaling change.
void expectAGoodPreview(const CollectionFolder& collection, const QString& fileName) {
    const QImage preview =
        JpegDecoder::decode(storedPreview(collection, fileName), {}, JpegDecoder::Damage::Refused);
    EXPECT_LT(PictureFixtures::meanDifference(preview, scaledOriginal(preview.size())), 8.0);
}

TEST(PictureStrip, DamagedPreviewsAreShownAsTheirPictureAndMadeAgain) {
    const QByteArray whole = PicturePreview::make(Picture::fromStoredData(detailedPhoto, PictureKind::Jpeg));
    QByteArray garbled = whole;
    const qsizetype scan = whole.indexOf("\xFF\xDA");
    // Overwrites 3,600 bytes inside the scan and keeps the length. 0x55 is not FF, the byte that
    // begins each JPEG marker, so the damage lies in the image data and adds no marker to the
    // file.
    for (qsizetype at = scan + 400; at < scan + 4000; ++at)
        garbled[at] = 0x55;
    const struct {
        const char* damage;
        // False puts the database back with makeOld(true) before the preview is inserted; true
        // leaves it as the fixture made it.
        bool marked;
        QByteArray preview;
    } cases[] = {
        {"bytes lost at the first block, unmarked", false, withBytesLostAtTheFirstBlock(whole)},
        {"warning, unmarked", false, garbled},
        {"warning, marked", true, garbled},
        {"cut short, marked", true, whole.left(whole.size() / 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        PictureStripFixture fixture;
        // The order is that of a real upgrade: first the database is made old, then the picture
        // and its damaged preview are put in, and only then is it brought up to date. Inserted
        // after bringUpToDate, the preview would not be there for the upgrade to meet.
        if (!c.marked)
            fixture.collection.makeOld(true);
        insertPicture(fixture.collection, QStringLiteral("vase.jpg"), detailedPhoto);
        // The picture inserted just before is the only row in pic, so this select gives exactly
        // one preview, with the right picid.
        fixture.collection.run(QStringLiteral("insert into picpreview (picid, preview) select id, X'") +
                               QLatin1String(c.preview.toHex()) + QStringLiteral("' from pic"));
        fixture.collection.bringUpToDate();
        fixture.strip().refreshList();
        PictureBox& box = *fixture.box();
        // At the first showing the picture itself must appear, in its full size and looking as it
        // should, whether the preview was found bad by the upgrade or by decoding it.
        EXPECT_FALSE(box.showsPreview());
        EXPECT_EQ(box.pictureSize(), QSize(3000, 2000));
        EXPECT_LT(PictureFixtures::meanDifference(box.image(), scaledOriginal(box.image().size())), 8.0);

        // The showing has also replaced the stored preview. The new one must be good and not only
        // different, and the second refresh then uses it.
        EXPECT_NE(storedPreview(fixture.collection, QStringLiteral("vase.jpg")), c.preview);
        expectAGoodPreview(fixture.collection, QStringLiteral("vase.jpg"));
        EXPECT_EQ(fixture.collection.version(), CollectionSchema::latest);
        fixture.strip().refreshList();
        EXPECT_TRUE(box.showsPreview());
    }
}

// A marked database's previews were all made whole: one that decodes cleanly is shown as it is,
// whatever its size, and the picture itself is not read.
TEST(PictureStrip, MarkedDatabaseShowsItsPreviewsWithoutCheckingThemAgain) {
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked);
        PictureStripFixture fixture;
        if (!marked)
            fixture.collection.makeOld(true);
        // Whole, and told apart from the preview the strip would make by its quality.
        const QByteArray preview =
            JpegEncoder::encode(scaledOriginal(QSize(1280, 853)), PicturePreview::quality - 5);
        // The size matters: only a preview of more than 64 KB comes under suspicion in a database
        // that is not marked.
        ASSERT_GT(preview.size(), 64 * 1024);
        insertPicture(fixture.collection, QStringLiteral("vase.jpg"), detailedPhoto);
        fixture.collection.run(QStringLiteral("insert into picpreview (picid, preview) select id, X'") +
                               QLatin1String(preview.toHex()) + QStringLiteral("' from pic"));
        fixture.collection.bringUpToDate();
        fixture.strip().refreshList();
        // Marked, the preview is shown as it is. Not marked, it is gone after the upgrade, and the
        // first showing falls to the picture itself.
        EXPECT_EQ(fixture.box()->showsPreview(), marked);
        // Unmarked, the same preview cannot be told from a damaged one: the upgrade weeds it out,
        // and it is made again.
        EXPECT_EQ(storedPreview(fixture.collection, QStringLiteral("vase.jpg")) == preview, marked);
    }
}

TEST(PictureStrip, DeletingFromADatabaseWithoutPreviewsWorks) {
    PictureStripFixture fixture;
    // bringUpToDate is not called here: the deletion has to work on the old form of the database,
    // which has no previews to delete.
    fixture.collection.makeOld(false);
    fixture.collection.run(
        QStringLiteral("insert into pic (collid, FileName, exc, pic) values (7, 'old.jpg', "
                       "'jpg', X'") +
        QLatin1String(PictureFixtures::jpeg(red).toHex()) + QStringLiteral("')"));
    fixture.strip().refreshList();
    ModalAnswerer answerer;
    answerer.answer(QMessageBox::Yes);
    fixture.button("RzBitBtn4")->click();
    ASSERT_TRUE(answerer.waitDone());
    // One text means that the question was the only box; an error about previews would have been a
    // second one.
    EXPECT_EQ(answerer.texts().size(), 1);
    EXPECT_TRUE(fixture.listed().isEmpty());
    // A picture the item had before the edit goes from the database when the edit is kept.
    EXPECT_EQ(fixture.rows(), 1);
    fixture.strip().keepChanges();
    EXPECT_EQ(fixture.rows(), 0);
}

TEST(PictureStrip, BitmapIsStoredAsAValidBmpOfTheSameImage) {
    PictureStripFixture fixture;
    const QImage image = PictureFixtures::quadrants(QSize(20, 10));
    // The rows of this file run from the top down, so the stored file need not be the same bytes.
    // The test asks only for a valid BMP that shows the same pixels.
    fixture.addPicture(fixture.pictureFile(QStringLiteral("plate.bmp"), PictureFixtures::topDownBmp(image)));

    const QByteArray stored = storedPicture(fixture.collection, QStringLiteral("plate.bmp"));
    ASSERT_TRUE(stored.startsWith("BM"));
    // Bytes 2 to 5 of a BMP give the size of the file, lowest byte first: 8E 02 00 00 stands for
    // 142 + 2 * 256 = 654. The last byte is widened to unsigned before its shift by 24, because it
    // could otherwise reach the sign bit of an int.
    const quint32 declaredSize = quint8(stored[2]) | quint8(stored[3]) << 8 | quint8(stored[4]) << 16 |
                                 quint32(quint8(stored[5])) << 24;
    EXPECT_EQ(declaredSize, quint32(stored.size()));
    // Both sides are brought to one pixel format, since images of different formats compare as
    // unequal even when they look the same.
    const QImage decoded = QImage::fromData(stored, "BMP").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(decoded, image.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(fixture.box()->image().convertToFormat(QImage::Format_RGB32), decoded);
}

TEST(PictureStrip, KindTagFollowsTheExtensionInAnyLetterCase) {
    const QByteArray jpeg = PictureFixtures::jpeg(red);
    const QByteArray bmp = PictureFixtures::bmp(red);
    // The extension alone varies within a kind, in spelling and letter case, and the tag comes out
    // in one form. The icon is the odd one: it is stored and listed like the rest, but has no tag
    // and leaves the box empty.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* tag;
        bool shown;
    } cases[] = {
        {"a.JPG", jpeg, "jpg", true},  {"b.JpEg", jpeg, "jpg", true},
        {"c.jpeg", jpeg, "jpg", true}, {"d.BMP", bmp, "bmp", true},
        {"e.Bmp", bmp, "bmp", true},   {"f.ico", PictureFixtures::icon(red), "NULL", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PictureStripFixture fixture;
        const QString name = QLatin1String(c.name);
        fixture.addPicture(fixture.pictureFile(name, c.bytes));
        EXPECT_EQ(storedTag(fixture.collection, name), QLatin1String(c.tag));
        EXPECT_EQ(fixture.listed(), QStringList{name});
        EXPECT_EQ(fixture.list("RzListBox1")->currentRow(), 0);
        EXPECT_EQ(!fixture.box()->image().isNull(), c.shown);
    }
}

TEST(PictureStrip, SameNamesStayApartAndDeleteRemovesTheSelectedOne) {
    PictureStripFixture fixture;
    const QImage small = PictureFixtures::quadrants(QSize(16, 16));
    const QImage wide = PictureFixtures::quadrants(QSize(32, 16));
    // One folder cannot hold two files of the same name, so the second pot.jpg goes into a
    // subfolder. The three pictures have different sizes, by which the box shows which one was
    // chosen.
    QDir(fixture.pictures.path()).mkdir(QStringLiteral("other"));
    fixture.addPicture(fixture.pictureFile(QStringLiteral("pot.jpg"), PictureFixtures::jpeg(small)));
    fixture.addPicture(fixture.pictureFile(QStringLiteral("other/pot.jpg"), PictureFixtures::jpeg(wide)));
    // Written only after the first pot.jpg has been added. Where the file system ignores letter
    // case this replaces that file, which no longer matters, as its bytes are in the database.
    fixture.addPicture(fixture.pictureFile(QStringLiteral("POT.JPG"),
                                           PictureFixtures::jpeg(PictureFixtures::quadrants({16, 32}))));

    ASSERT_EQ(fixture.listed(),
              (QStringList{QStringLiteral("pot.jpg"), QStringLiteral("pot.jpg"), QStringLiteral("POT.JPG")}));
    fixture.select(1);
    EXPECT_EQ(fixture.box()->pictureSize(), QSize(32, 16));
    fixture.select(0);
    EXPECT_EQ(fixture.box()->pictureSize(), QSize(16, 16));

    fixture.select(1);
    // RzListBox2 holds the database IDs, row for row with the names in RzListBox1. The ID is the
    // only thing that tells the two pot.jpg apart, and it has to be read before the deletion
    // removes the entry.
    const QString secondId = fixture.list("RzListBox2")->item(1)->text();
    ModalAnswerer answerer;
    answerer.answer(QMessageBox::Yes);
    fixture.button("RzBitBtn4")->click();
    ASSERT_TRUE(answerer.waitDone());
    EXPECT_EQ(answerer.texts(),
              QStringList{QStringLiteral("图片一旦删除则无法取消，\n\r您依然确定要删除这个图片吗?")});
    // A picture added during this edit leaves the table at once, while one that the item had
    // before waits for keepChanges.
    EXPECT_EQ(fixture.rows(), 2);
    EXPECT_EQ(fixture.rows(QStringLiteral("ID=") + secondId), 0);
    EXPECT_EQ(fixture.listed(), (QStringList{QStringLiteral("pot.jpg"), QStringLiteral("POT.JPG")}));
}

TEST(PictureStrip, AnsweringNoKeepsThePicture) {
    PictureStripFixture fixture;
    fixture.addPicture(fixture.pictureFile(QStringLiteral("bowl.jpg"), PictureFixtures::jpeg(red)));
    ModalAnswerer answerer;
    answerer.answer(QMessageBox::No);
    // The single picture was selected when it was added, so the button has something to delete and
    // the question is asked.
    fixture.button("RzBitBtn4")->click();
    ASSERT_TRUE(answerer.waitDone());
    EXPECT_EQ(fixture.rows(), 1);
    EXPECT_EQ(fixture.listed(), QStringList{QStringLiteral("bowl.jpg")});
}

// The one deletion that cannot be undone: Enter, the default, keeps the picture.
TEST(PictureStrip, TheDeletionQuestionDefaultsToNo) {
    PictureStripFixture fixture;
    fixture.addPicture(fixture.pictureFile(QStringLiteral("bowl.jpg"), PictureFixtures::jpeg(red)));
    // Starts as NoButton, so the check below fails if the box was never seen or has no default.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    ModalAnswerer answerer;
    answerer.then([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        defaultButton = box->standardButton(box->defaultButton());
        // The key goes to the box and not to a button, so it is the default that decides the
        // answer.
        QTest::keyClick(box, Qt::Key_Return);
    });
    fixture.button("RzBitBtn4")->click();
    ASSERT_TRUE(answerer.waitDone());
    EXPECT_EQ(defaultButton, QMessageBox::No);
    EXPECT_EQ(fixture.rows(), 1);
    EXPECT_EQ(fixture.listed(), QStringList{QStringLiteral("bowl.jpg")});
}

TEST(PictureStrip, CancelledDialogStoresNothingAndShowsThePlaceholder) {
    PictureStripFixture fixture;
    // An empty path makes chooseFile reject the dialog.
    fixture.addPicture(QString());
    EXPECT_EQ(fixture.rows(), 0);
    EXPECT_TRUE(fixture.listed().isEmpty());
    EXPECT_EQ(fixture.box()->pictureSize(), PictureStripFixture::placeholderSize());
}

TEST(PictureStrip, DeleteWithoutPicturesAsksNothing) {
    PictureStripFixture fixture;
    fixture.strip().refreshList();
    ModalAnswerer answerer;
    // Yes is queued on purpose: if a question did come, it would be answered and waitDone would
    // return true. The wait is short, since here it is expected to run out.
    answerer.answer(QMessageBox::Yes);
    fixture.button("RzBitBtn4")->click();
    EXPECT_FALSE(answerer.waitDone(300));
    EXPECT_TRUE(answerer.texts().isEmpty());
}

TEST(PictureStrip, UndecodableFileIsReportedAndNothingIsStored) {
    PictureStripFixture fixture;
    fixture.addPicture(fixture.pictureFile(QStringLiteral("kept.jpg"), PictureFixtures::jpeg(red)));
    // The same bytes under two names, one with an extension of the dialog's first filter and one
    // from the further formats. Both must be refused when they fail to decode.
    for (const char* name : {"broken.jpg", "photo.png"}) {
        SCOPED_TRACE(name);
        // Stays empty if no box comes, which is different from a box with an empty text.
        std::optional<QStringList> reported;
        fixture.addPicture(fixture.pictureFile(QLatin1String(name), QByteArray("not a picture")),
                           [&reported](QWidget* widget) {
                               auto* box = qobject_cast<QMessageBox*>(widget);
                               if (box == nullptr)
                                   return;
                               reported = QStringList{box->text()};
                               EXPECT_EQ(box->icon(), QMessageBox::Critical);
                               box->accept();
                           });
        EXPECT_TRUE(reported.has_value());
        // The picture added before is still the only one, in the table as well as in the list, so
        // a failed addition leaves nothing behind.
        EXPECT_EQ(fixture.rows(), 1);
        EXPECT_EQ(fixture.listed(), QStringList{QStringLiteral("kept.jpg")});
    }
}

TEST(PictureStrip, CorruptStoredDataIsReportedAndTheStripGoesOn) {
    PictureStripFixture fixture;
    fixture.collection.run(QStringLiteral("insert into pic (collid, FileName, exc, pic) values (7, "
                                          "'bad.jpg', 'jpg', X'FFD8FFE000104A4649460001')"));
    ModalAnswerer shownFirst;
    shownFirst.answer(QMessageBox::Ok);
    // The refresh runs inside guard, because the failure is expected to reach the user as a box
    // and not to leave the test as an exception.
    guard([&fixture] { fixture.strip().refreshList(); });
    ASSERT_TRUE(shownFirst.waitDone());
    EXPECT_TRUE(fixture.box()->image().isNull());

    // The picture added is the one shown afterwards, not the damaged first one.
    fixture.addPicture(fixture.pictureFile(QStringLiteral("good.jpg"), PictureFixtures::jpeg(red)));
    ASSERT_EQ(fixture.listed(), (QStringList{QStringLiteral("bad.jpg"), QStringLiteral("good.jpg")}));
    EXPECT_EQ(fixture.list("RzListBox1")->currentRow(), 1);
    EXPECT_EQ(fixture.box()->pictureSize(), red.size());

    // Choosing the damaged entry again reports it again and empties the box, so the good picture
    // shown before does not stay under the wrong name.
    ModalAnswerer answerer;
    answerer.answer(QMessageBox::Ok);
    fixture.select(0);
    ASSERT_TRUE(answerer.waitDone());
    EXPECT_TRUE(fixture.box()->image().isNull());
}

TEST(PictureStrip, PlaceholderComesFromTheProgramDirectoryWhateverTheWorkingDirectory) {
    PictureStripFixture fixture;
    // If the two directories were the same, a placeholder looked up by a relative path would be
    // found as well, and the test could not tell the difference.
    ASSERT_NE(QDir::currentPath(), QCoreApplication::applicationDirPath());
    fixture.strip().refreshList();
    EXPECT_EQ(fixture.box()->pictureSize(), PictureStripFixture::placeholderSize());

    // Sends the file dialog into yet another folder between the two showings. After the deletion
    // empties the strip, the placeholder must be found just as before.
    QDir(fixture.pictures.path()).mkdir(QStringLiteral("third"));
    fixture.addPicture(fixture.pictureFile(QStringLiteral("third/cup.jpg"), PictureFixtures::jpeg(red)));
    ModalAnswerer answerer;
    answerer.answer(QMessageBox::Yes);
    fixture.button("RzBitBtn4")->click();
    ASSERT_TRUE(answerer.waitDone());
    EXPECT_TRUE(fixture.listed().isEmpty());
    EXPECT_EQ(fixture.box()->pictureSize(), PictureStripFixture::placeholderSize());
}

// Several files chosen at once: each is stored, in the order chosen, except the one that fails,
// which is listed with its reason at the end; the strip then shows the last one added.
TEST(PictureStrip, SeveralFilesAreAddedAndOneThatFailsIsListedWithItsReason) {
    PictureStripFixture fixture;
    // The files are only written here; their names go into the dialog together below.
    fixture.pictureFile(QStringLiteral("first.jpg"), PictureFixtures::jpeg(red));
    fixture.pictureFile(QStringLiteral("broken.jpg"), QByteArray("not a picture"));
    fixture.pictureFile(QStringLiteral("last.jpg"),
                        PictureFixtures::jpeg(PictureFixtures::quadrants({24, 36})));
    ModalAnswerer answerer;
    answerer.then([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        // Several names in the file-name field, as a user's multiple selection puts them there.
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("\"first.jpg\" \"broken.jpg\" \"last.jpg\""));
        // The names in the field have no path, so the dialog must stand in the folder that holds
        // them when it is accepted.
        dialog->setDirectory(fixture.pictures.path());
        // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the call
        // through the base still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    });
    answerer.answer(QMessageBox::Ok);
    fixture.button("RzBitBtn3")->click();
    ASSERT_TRUE(answerer.waitDone());
    // One box for the whole batch, whose text names the file and puts the reason after the colon.
    // The files before and after the bad one are added all the same.
    ASSERT_EQ(answerer.texts().size(), 1);
    EXPECT_TRUE(answerer.texts().front().startsWith(QStringLiteral("以下图片没有添加：\nbroken.jpg：")))
        << answerer.texts().front().toStdString();
    EXPECT_EQ(fixture.listed(), (QStringList{QStringLiteral("first.jpg"), QStringLiteral("last.jpg")}));
    EXPECT_EQ(fixture.list("RzListBox1")->currentRow(), 1);
    // Only last.jpg measures 24 by 36.
    EXPECT_EQ(fixture.box()->pictureSize(), QSize(24, 36));
}

// Types into the dialog's file-name field as the keyboard does, once the folder is listed (the
// dialog then selects in its list the files the names name), and presses Enter.
void typeNames(QFileDialog* dialog, const QString& folder, const QString& names) {
    // An ASSERT in here leaves this function only and not the test that called it. The steps that
    // use it run while the dialog is open.
    dialog->setDirectory(folder);
    auto* files = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
    ASSERT_NE(files, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->model()->rowCount(files->rootIndex()) > 0; }));
    // The field can take the keyboard focus only in an active window, and the keys below go to
    // whatever has the focus.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    field->setFocus();
    // The new names replace what the field holds, be it the text it opens with or the names of an
    // earlier try.
    field->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), names);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// Every name typed into the dialog is added, one that the filter hides too; one that is no file
// is refused with a word, and the dialog stays open for another try.
TEST(PictureStrip, EveryNameTypedIntoTheDialogIsAddedOrRefusedWithAWord) {
    PictureStripFixture fixture;
    fixture.pictureFile(QStringLiteral("a.jpg"), PictureFixtures::jpeg(red));
    fixture.pictureFile(QStringLiteral("b.png"),
                        PictureSamples::written(PictureFixtures::quadrants({30, 20}), "png"));
    const QString folder = fixture.pictures.path();
    ModalAnswerer answerer;
    // Three steps in the order the widgets come up: the first try with a missing c.jpg, the box
    // that says so, and the same dialog again for the second try. b.png is hidden by the dialog's
    // first filter and is added nevertheless.
    answerer
        .then([&](QWidget* widget) {
            typeNames(qobject_cast<QFileDialog*>(widget), folder, QStringLiteral("\"a.jpg\" \"c.jpg\""));
        })
        .answer(QMessageBox::Ok)
        .then([&](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            typeNames(dialog, folder, QStringLiteral("\"a.jpg\" \"b.png\""));
        });
    fixture.button("RzBitBtn3")->click();
    ASSERT_TRUE(answerer.waitDone());
    // There is one message, for c.jpg. a.jpg was typed both times but is listed once and without a
    // word about a duplicate, so the refused try had added nothing.
    EXPECT_EQ(answerer.texts(), QStringList{QStringLiteral("找不到这些图片文件：c.jpg")});
    EXPECT_EQ(fixture.listed(), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.png")}));
}

TEST(PictureStrip, TheSameBytesAddedTwiceAreNoticedAndStoredOnce) {
    PictureStripFixture fixture;
    const QByteArray bytes = PictureFixtures::jpeg(red);
    fixture.addPicture(fixture.pictureFile(QStringLiteral("bowl.jpg"), bytes));
    std::optional<QString> said;
    // The name differs and the bytes are the same: it is the content that decides, not the file
    // name.
    fixture.addPicture(fixture.pictureFile(QStringLiteral("bowl again.jpg"), bytes),
                       [&said](QWidget* widget) {
                           if (auto* box = qobject_cast<QMessageBox*>(widget)) {
                               said = box->text();
                               box->accept();
                           }
                       });
    // An empty optional is not equal to a string, so this also shows that a box came at all.
    EXPECT_EQ(said, QStringLiteral("该图片已添加"));
    EXPECT_EQ(fixture.rows(), 1);
    EXPECT_EQ(fixture.listed(), QStringList{QStringLiteral("bowl.jpg")});
}

TEST(PictureStrip, FilesDroppedFromAFileManagerAreAdded) {
    PictureStripFixture fixture;
    // The events only point to the data and do not own it. It has to live until both have been
    // handled and is deleted afterwards.
    auto* data = new QMimeData;
    data->setUrls(
        {QUrl::fromLocalFile(fixture.pictureFile(QStringLiteral("a.jpg"), PictureFixtures::jpeg(red))),
         QUrl::fromLocalFile(
             fixture.pictureFile(QStringLiteral("b.png"),
                                 PictureSamples::written(PictureFixtures::quadrants({30, 20}), "png")))});
    // The events are sent to the strip, so the centre of the box is given in the strip's
    // coordinates.
    const QPoint at = fixture.box()->mapTo(&fixture.strip(), fixture.box()->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&fixture.strip(), &enter);
    // A real drag delivers its drop only where the enter was accepted. sendEvent would deliver it
    // regardless, so the acceptance has to be checked by itself.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&fixture.strip(), &drop);
    delete data;
    EXPECT_EQ(fixture.listed(), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.png")}));
    // Of the two dropped files the last is the one shown.
    EXPECT_EQ(fixture.box()->pictureSize(), QSize(30, 20));
}

// Each further format is stored as its own bytes under its tag and shown in the box and the
// strip's thumbnails.
TEST(PictureStrip, EachFurtherFormatIsStoredAsItsBytesAndShown) {
    const QImage image = PictureFixtures::quadrants(QSize(60, 40));
    for (const PictureSamples::FormatFile& c : PictureSamples::furtherFormats(image)) {
        SCOPED_TRACE(c.name);
        PictureStripFixture fixture;
        const QString name = QLatin1String(c.name);
        fixture.addPicture(fixture.pictureFile(name, c.bytes));
        EXPECT_EQ(storedTag(fixture.collection, name), QLatin1String(c.tag));
        EXPECT_EQ(storedPicture(fixture.collection, name), c.bytes);
        EXPECT_EQ(fixture.box()->pictureSize(), image.size());
        // The pixel lies well inside the top left quadrant, which is red. The comparison is
        // approximate, since some formats do not keep colours exactly.
        EXPECT_TRUE(PictureFixtures::near(fixture.box()->image().pixel(5, 5), qRgb(255, 0, 0)));
        // The thumbnail may arrive after the picture has been added, so the test waits for the
        // icon and does not look just once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !fixture.list("RzListBox1")->item(0)->icon().isNull(); }));
    }
}

TEST(PictureStrip, AFileOver200MbIsRefusedBeforeItIsRead) {
    PictureStripFixture fixture;
    const QString huge = fixture.pictureFile(QStringLiteral("huge.jpg"), PictureFixtures::jpeg(red));
    QFile file(huge);
    // The file begins as a JPEG that could be shown and is then stretched to 300 MB, so its size
    // is the one reason left to refuse it. The message counts in units of 1024 * 1024 bytes, which
    // gives the 300 it is checked for.
    ASSERT_TRUE(file.resize(qint64(300) * 1024 * 1024)); // sparse: nothing is written
    std::optional<QString> said;
    fixture.addPicture(huge, [&said](QWidget* widget) {
        if (auto* box = qobject_cast<QMessageBox*>(widget)) {
            said = box->text();
            box->accept();
        }
    });
    ASSERT_TRUE(said.has_value());
    EXPECT_TRUE(said->contains(QStringLiteral("太大（300 MB）"))) << said->toStdString();
    EXPECT_EQ(fixture.rows(), 0);
}

// A photo taken on its side shows upright in the box and the strip, from its preview as from
// itself; the stored bytes are the camera's.
TEST(PictureStrip, ExifOrientationIsHonouredInTheBoxAndTheThumbnails) {
    PictureStripFixture fixture;
    // Orientation 6 asks for a quarter turn clockwise, so 40 by 30 as stored becomes 30 by 40 as
    // shown. The second photo, 1600 by 1200, is large enough to be given a preview, which has to
    // be turned as well.
    const QByteArray small = PictureSamples::orientedJpeg(PictureFixtures::quadrants(QSize(40, 30)), 6);
    const QByteArray large = PictureSamples::orientedJpeg(PictureFixtures::quadrants(QSize(1600, 1200)), 6);
    fixture.addPicture(fixture.pictureFile(QStringLiteral("small.jpg"), small));
    EXPECT_EQ(fixture.box()->pictureSize(), QSize(30, 40));
    // Turned a quarter clockwise: the stored bottom-left blue comes to the top left.
    EXPECT_TRUE(PictureFixtures::near(fixture.box()->image().pixel(3, 3), qRgb(0, 0, 255)));
    fixture.addPicture(fixture.pictureFile(QStringLiteral("large.jpg"), large));
    EXPECT_TRUE(fixture.box()->showsPreview());
    EXPECT_EQ(fixture.box()->pictureSize().width() < fixture.box()->pictureSize().height(), true);
    EXPECT_TRUE(PictureFixtures::near(fixture.box()->image().pixel(3, 3), qRgb(0, 0, 255)));
    // The turn is made for showing only; the stored bytes still carry the orientation.
    EXPECT_EQ(storedPicture(fixture.collection, QStringLiteral("large.jpg")), large);
    QListWidget* list = fixture.list("RzListBox1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list->item(1)->icon().isNull(); }));
    // Without any size in the icon, value(0) gives an invalid QSize of -1 by -1, and the check
    // below fails instead of reading past the end of the list.
    const QSize thumbnail = list->item(1)->icon().availableSizes().value(0);
    EXPECT_LT(thumbnail.width(), thumbnail.height());
}

// The viewer opens from the box by a double click or Enter, and from the strip by activating
// an entry, on the picture chosen.
TEST(PictureStrip, TheViewerOpensFromTheBoxAndFromTheStrip) {
    // The viewer has to open in the same ways from both modes. The fixture's own strip only puts
    // the two pictures into the database; the strip under test is a second one, made in the mode
    // at hand and placed in a host dialog.
    for (const PictureStrip::Mode mode : {PictureStrip::Mode::Editor, PictureStrip::Mode::Viewer}) {
        PictureStripFixture fixture;
        fixture.addPicture(fixture.pictureFile(QStringLiteral("a.jpg"), PictureFixtures::jpeg(red)));
        fixture.addPicture(fixture.pictureFile(QStringLiteral("b.jpg"),
                                               PictureFixtures::jpeg(PictureFixtures::quadrants({20, 50}))));
        QDialog host;
        auto* strip = new PictureStrip(mode, &host);
        host.resize(300, 400);
        host.show();
        // The host has no layout, so the strip must be given its size by hand for the box to have
        // an area that can be clicked.
        strip->resize(300, 400);
        strip->showPictures(fixture.collection.store, 7);
        const auto viewers = [&] { return host.findChildren<PictureWindow*>(); };
        // Wants exactly one window open, with a title that begins with the name, and deletes
        // whatever is open before it returns. Without that the window of one step would be counted
        // in the next.
        const auto openedOn = [&](const QString& name) {
            const QList<PictureWindow*> open = viewers();
            const bool on = open.size() == 1 && open.front()->windowTitle().startsWith(name);
            for (PictureWindow* window : open)
                delete window;
            return on;
        };
        auto* box = strip->findChild<PictureBox*>(QStringLiteral("Image1"));
        // Nothing has been selected in this strip yet, so the first picture, a.jpg, is the one in
        // the box.
        QTest::mouseDClick(box, Qt::LeftButton, {}, box->rect().center());
        EXPECT_TRUE(openedOn(QStringLiteral("a.jpg")));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(openedOn(QStringLiteral("a.jpg")));
        auto* list = strip->findChild<QListWidget*>(QStringLiteral("RzListBox1"));
        // Moves to the second picture before Enter is pressed, so that the list has to open b.jpg
        // and not the picture the strip began with.
        list->setCurrentRow(1);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_TRUE(openedOn(QStringLiteral("b.jpg")));
    }
}

TEST(PictureOpenDialog, OffersTheFourFiltersThenOneForTheFurtherFormatsAndMatchesAnyLetterCase) {
    TempFolder folder;
    // The content is the same single letter throughout, because the filters go by name. f.txt
    // belongs to none of them and must not turn up in any of the lists below.
    for (const char* name : {"a.jpg", "b.JPG", "c.Jpeg", "d.BMP", "e.png", "f.txt", "g.HEIC", "h.webp"})
        folder.write(QLatin1String(name), "x");
    PictureOpenDialog dialog;
    dialog.setDirectory(folder.path());
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    QStringList captions;
    for (int i = 0; i < types->count(); ++i)
        captions << types->itemText(i);
    EXPECT_EQ(
        captions,
        (QStringList{QStringLiteral("All (*.jpg;*.jpeg;*.bmp;)"), QStringLiteral("JPEG Image File (*.jpg)"),
                     QStringLiteral("JPEG Image File (*.jpeg)"), QStringLiteral("Bitmaps (*.bmp)"),
                     QStringLiteral("其他图片 (*.png;*.gif;*.tif;*.tiff;*.webp;*.heic;*.heif)")}));
    EXPECT_EQ(types->currentIndex(), 0);
    // The field opens with a bare extension in it and not empty.
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(), QStringLiteral(".jpg"));

    auto* files = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(files, nullptr);
    // The list is filtered again after the filter changes, once the model's deferred work runs.
    const auto listsOnly = [&](int filter, QStringList expected) {
        dialog.selectNameFilter(PictureOpenDialog::filterCaptions()[filter]);
        EXPECT_EQ(dialog.selectedNameFilter(), PictureOpenDialog::filterCaptions()[filter]);
        // The index is fetched after the filter has changed, and the names are read anew at each
        // try until they match or the wait runs out.
        const QModelIndex root = files->index(folder.path());
        const auto names = [&] {
            QStringList shown;
            for (int row = 0; row < files->rowCount(root); ++row)
                shown << files->index(row, 0, root).data().toString();
            // Sorted, so that the expected names can be written in alphabetical order whatever
            // order the model has them in.
            shown.sort();
            return shown;
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return names() == expected; }))
            << names().join(QLatin1Char(' ')).toStdString();
    };
    listsOnly(0, {QStringLiteral("a.jpg"), QStringLiteral("b.JPG"), QStringLiteral("c.Jpeg"),
                  QStringLiteral("d.BMP")});
    // Each list differs from the one before it, so a filter that was not applied would leave the
    // old names standing and fail. *.jpeg finds c.Jpeg only, and *.jpg finds b.JPG but not c.Jpeg:
    // letter case is ignored, the spelling of the extension is not.
    listsOnly(2, {QStringLiteral("c.Jpeg")});
    listsOnly(3, {QStringLiteral("d.BMP")});
    listsOnly(1, {QStringLiteral("a.jpg"), QStringLiteral("b.JPG")});
    listsOnly(4, {QStringLiteral("e.png"), QStringLiteral("g.HEIC"), QStringLiteral("h.webp")});
}

} // namespace
} // namespace koravel::test
