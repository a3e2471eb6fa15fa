// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/items/ItemViewer.h"
#include "core/picture/PicturePreview.h"
#include "gui/records/ItemRecordsPanel.h"
#include "tests/core/picture/PictureFixtures.h"

#include "gui/widgets/NumericEdit.h"
#include "gui/widgets/PictureBox.h"
#include "tests/core/store/CollectionFolder.h"
#include "tests/support/gui/Controls.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace koravel::test {
namespace {

// The viewer's controls, found by the names of its contract.
struct Viewer {
    // The lookups run here, so the window must have built its controls before this is constructed.
    // The struct holds plain pointers and owns nothing: it is valid only as long as the window is.
    explicit Viewer(const ItemViewer& window)
        : eCollName(control<QLineEdit>(&window, "eCollName")), CPBH(control<QLineEdit>(&window, "CPBH")),
          CPSL(control<NumericEdit>(&window, "CPSL")), CPND(control<QLineEdit>(&window, "CPND")),
          CPCZ(control<QLineEdit>(&window, "CPCZ")), CPZL(control<NumericEdit>(&window, "CPZL")),
          GMSJ(control<QDateEdit>(&window, "GMSJ")), GMJG(control<NumericEdit>(&window, "GMJG")),
          CPPX(control<QLineEdit>(&window, "CPPX")), SZJG(control<NumericEdit>(&window, "SZJG")),
          GMDD(control<QLineEdit>(&window, "GMDD")), BZ(control<QPlainTextEdit>(&window, "BZ")),
          Panel2(control<QWidget>(&window, "Panel2")), Panel3(control<QWidget>(&window, "Panel3")),
          Image1(control<PictureBox>(&window, "Image1")),
          RzListBox1(control<QListWidget>(&window, "RzListBox1")) {}

    QLineEdit* eCollName;
    QLineEdit* CPBH;
    NumericEdit* CPSL;
    QLineEdit* CPND;
    QLineEdit* CPCZ;
    NumericEdit* CPZL;
    QDateEdit* GMSJ;
    NumericEdit* GMJG;
    QLineEdit* CPPX;
    NumericEdit* SZJG;
    QLineEdit* GMDD;
    QPlainTextEdit* BZ;
    QWidget* Panel2;
    QWidget* Panel3;
    PictureBox* Image1;
    QListWidget* RzListBox1;
};

// GoogleTest builds a new fixture object for each test, so the viewer's size, its hidden panels
// and the rows put in by one test do not carry over to the next.
class ItemViewerTest : public ::testing::Test {
protected:
    // Shows an item and then runs the pending events once, so that layout work that was posted is
    // done before a test reads widths, heights or visibility. The name is handed in next to the ID
    // and is not read from the collinfo row: eCollName is filled even for an ID that has no row
    // there.
    void showItem(int id) {
        viewer.showItem(collection.store, id, QStringLiteral("青花缠枝莲纹碗"));
        QCoreApplication::processEvents();
    }

    // Declared before the viewer and so destroyed after it: the viewer is handed collection.store
    // and must not be left with a store that has gone.
    CollectionFolder collection;
    ItemViewer viewer;
    // Members are initialised in the order of their declaration, so this has to stand after the
    // viewer whose controls it looks up.
    const Viewer v{viewer};
};

// The table names plain Qt classes even where the Viewer struct asks for the program's own: CPSL
// stands here as a QLineEdit and Image1 as a QWidget. An empty string from missingControls means
// that nothing is missing, so a failure prints what it returned.
TEST_F(ItemViewerTest, HasEveryControlOfItsContract) {
    const NamedControl contract[] = {
        {"QWidget", "Panel1"},          {"QLineEdit", "eCollName"},     {"QWidget", "Panel3"},
        {"QLineEdit", "CPBH"},          {"QLineEdit", "CPSL", "value"}, {"QLineEdit", "CPND"},
        {"QLineEdit", "CPCZ"},          {"QLineEdit", "CPCC"},          {"QLineEdit", "CPZL", "value"},
        {"QDateEdit", "GMSJ"},          {"QLineEdit", "GMJG", "value"}, {"QLineEdit", "CPPX"},
        {"QLineEdit", "SZJG", "value"}, {"QLineEdit", "GMDD"},          {"QPlainTextEdit", "BZ"},
        {"QWidget", "Panel2"},          {"QWidget", "Image1", "image"}, {"QListWidget", "RzListBox1"},
        {"QListWidget", "RzListBox2"},
    };
    EXPECT_EQ(viewer.objectName(), QStringLiteral("fcollectshow"));
    EXPECT_EQ(missingControls(&viewer, contract), QString());
    // The viewer adds no pictures: the editor's buttons are not there.
    EXPECT_EQ(viewer.findChild<QWidget*>(QStringLiteral("RzBitBtn3")), nullptr);
}

TEST_F(ItemViewerTest, ShowsTheStoredRecordInItsDisplayFormats) {
    // The values are chosen so that each format has something to show: 1234 needs a thousands
    // separator and a unit, 2.5 is filled up to two decimals, 1234.5 gets the currency sign as
    // well, and -80 takes the form for negative amounts.
    collection.run(QStringLiteral("insert into collinfo (ID, CPBH, CPSL, CPND, CPCZ, CPCC, CPZL, GMSJ, GMJG, "
                                  "CPPX, SZJG, GMDD, BZ) values "
                                  "(3, 'A-17', 1234, '明朝', '瓷器', '12x8', 2.5, '2003-04-05 00:00:00', "
                                  "1234.5, '次上品', -80, '北京', "
                                  "'口沿有冲')"));
    showItem(3);
    EXPECT_EQ(v.eCollName->text(), QStringLiteral("青花缠枝莲纹碗"));
    EXPECT_EQ(v.CPBH->text(), QStringLiteral("A-17"));
    EXPECT_EQ(v.CPSL->text(), QStringLiteral("1,234 件"));
    EXPECT_EQ(v.CPND->text(), QStringLiteral("明朝"));
    EXPECT_EQ(v.CPCZ->text(), QStringLiteral("瓷器"));
    EXPECT_EQ(v.CPZL->text(), QStringLiteral("2.50 kg"));
    // The column holds a date with a time of midnight; the date alone is what the field has to
    // give back.
    EXPECT_EQ(v.GMSJ->date(), QDate(2003, 4, 5));
    EXPECT_EQ(v.GMJG->text(), QStringLiteral("￥1,234.50"));
    EXPECT_EQ(v.CPPX->text(), QStringLiteral("次上品"));
    // A negative amount appears in parentheses, without a minus or a currency sign. The text is
    // therefore no number that can be read back, which is why value() is checked on its own for
    // the signed -80.
    EXPECT_EQ(v.SZJG->text(), QStringLiteral("(80.00)"));
    EXPECT_EQ(v.SZJG->value(), -80);
    EXPECT_EQ(v.GMDD->text(), QStringLiteral("北京"));
    EXPECT_EQ(v.BZ->toPlainText(), QStringLiteral("口沿有冲"));
}

TEST_F(ItemViewerTest, MissingRowShowsEmptyValuesWithoutAMessage) {
    // Item 41 gets a picture row but no collinfo row, so the fields and the picture list have to
    // be filled independently of each other.
    collection.run(QStringLiteral("insert into pic (collid, FileName, exc) values (41, 'lost.ico', null)"));
    // The answer is queued before the showing, so that a box raised against expectation is closed
    // and does not hold up the test. That waitDone then returns false is the proof that no box
    // came.
    ModalAnswerer answerer;
    answerer.closeBox();
    showItem(41);
    EXPECT_FALSE(answerer.waitDone(300));
    EXPECT_EQ(v.CPBH->text(), QString());
    EXPECT_EQ(v.CPSL->text(), QStringLiteral("0 件"));
    EXPECT_EQ(v.GMJG->text(), QStringLiteral("￥0.00"));
    // A QDateEdit has no blank state of its own, so a missing row shows as 30 December 1899, where
    // the text fields are simply empty.
    EXPECT_EQ(v.GMSJ->date(), QDate(1899, 12, 30));
    EXPECT_EQ(v.CPPX->text(), QString());
    EXPECT_EQ(v.BZ->toPlainText(), QString());
    // The item's pictures are listed all the same.
    EXPECT_EQ(v.RzListBox1->count(), 1);
}

// Nothing is stored for item 5. The list is empty, yet the box must still hold an image, so an
// empty list and an empty box are different things.
TEST_F(ItemViewerTest, ItemWithoutPicturesShowsThePlaceholder) {
    showItem(5);
    EXPECT_EQ(v.RzListBox1->count(), 0);
    EXPECT_FALSE(v.Image1->image().isNull());
}

TEST_F(ItemViewerTest, ClickOnThePictureTogglesTheDetailsUntilTheNextShowing) {
    showItem(5);
    // The click toggles, so the test means something only if the details are visible to begin
    // with.
    ASSERT_TRUE(v.Panel3->isVisible());
    QTest::mouseClick(v.Image1, Qt::LeftButton, {}, v.Image1->rect().center());
    QCoreApplication::processEvents();
    EXPECT_FALSE(v.Panel3->isVisible());
    // With Panel3 hidden, Panel2 takes the whole width of the viewer.
    EXPECT_EQ(v.Panel2->width(), viewer.width());

    showItem(5);
    EXPECT_TRUE(v.Panel3->isVisible());
    // Showing an item, even the same one, brings the details back: Panel3 takes 401 again and
    // Panel2 has what is left.
    EXPECT_EQ(v.Panel2->width(), viewer.width() - 401);
}

// Both grow one for one: 100 more in width goes wholly to the name, 100 more in height wholly to
// the notes. The last check also fixes the absolute height: a viewer 608 high leaves 608 - 230 =
// 378 for the notes.
TEST_F(ItemViewerTest, NameAndNotesFollowTheViewersSize) {
    showItem(5);
    viewer.resize(689, 508);
    QCoreApplication::processEvents();
    const int name = v.eCollName->width();
    const int notes = v.BZ->height();
    viewer.resize(789, 608);
    QCoreApplication::processEvents();
    EXPECT_EQ(v.eCollName->width(), name + 100);
    EXPECT_EQ(v.BZ->height(), notes + 100);
    EXPECT_EQ(v.BZ->height(), 608 - 230);
}

// The records take their room under the fields only for an item that has some.
TEST_F(ItemViewerTest, TheRecordsShowOnlyForAnItemThatHasSome) {
    viewer.resize(689, 508);
    // The order matters: the same viewer first shows the item without records, then a mark is
    // inserted and the item is shown again. The second showing must therefore look at the database
    // anew. The notes are 508 - 230 = 278 high at first and lose panelHeight once the records
    // appear.
    for (const bool recorded : {false, true}) {
        SCOPED_TRACE(recorded ? "recorded" : "nothing recorded");
        if (recorded)
            collection.run(QStringLiteral(
                "insert into mark (collid, seq, text, kind) values (5, 0, '大明宣德年制', '年款')"));
        showItem(5);
        QCoreApplication::processEvents();
        EXPECT_EQ(test::control<QWidget>(&viewer, "ItemRecords")->isVisible(), recorded);
        EXPECT_EQ(v.BZ->height(), 508 - 230 - (recorded ? ItemRecordsPanel::panelHeight : 0));
    }
}

// Switching to another item before the window has painted the first shows the second whole.
TEST_F(ItemViewerTest, SwitchingItemsAtOnceShowsTheLastOnesPictureAndRecord) {
    viewer.resize(689, 508);
    // One picture lies, the other stands, so the shape of what the box shows tells which item it
    // came from.
    const struct {
        int item;
        QSize size;
    } pictures[] = {{5, {3000, 2000}}, {6, {2000, 3000}}};
    for (const auto& picture : pictures) {
        const QByteArray jpeg = PictureFixtures::jpeg(PictureFixtures::quadrants(picture.size));
        collection.run(QStringLiteral("insert into pic (collid, FileName, exc, pic) values (%1, '%2.jpg', "
                                      "'jpg', X'%3')")
                           .arg(picture.item)
                           .arg(picture.item)
                           .arg(QLatin1String(jpeg.toHex())));
        // The row just inserted is found as the one with the largest id. Its preview is written by
        // hand here, because the SQL insert stores the picture alone.
        collection.store.writePreview(
            collection.value(QStringLiteral("select max(id) as v from pic")).toLongLong(),
            PicturePreview::make(Picture::fromStoredData(jpeg, PictureKind::Jpeg)));
    }
    collection.run(QStringLiteral("insert into collinfo (ID, CPBH) values (6, 'QH-6')"));
    // Called on the viewer itself and not through the fixture's showItem, which would run the
    // events between the two and let the first item be finished.
    viewer.showItem(collection.store, 5, QStringLiteral("碗"));
    viewer.showItem(collection.store, 6, QStringLiteral("瓶"));
    QCoreApplication::processEvents();
    EXPECT_EQ(v.eCollName->text(), QStringLiteral("瓶"));
    EXPECT_EQ(v.CPBH->text(), QStringLiteral("QH-6"));
    ASSERT_EQ(v.RzListBox1->count(), 1);
    EXPECT_EQ(v.RzListBox1->item(0)->text(), QStringLiteral("6.jpg"));
    EXPECT_TRUE(v.Image1->showsPreview());
    // Only item 6's picture, 2000 by 3000, is higher than it is wide; the box would fail here if
    // it still had item 5's.
    EXPECT_GT(v.Image1->pictureSize().height(), v.Image1->pictureSize().width());
    EXPECT_FALSE(v.Image1->image().isNull());
}

// Wider than it starts, the viewer gives two fifths of the extra width to the fields, the rest to
// the pictures; the right-hand column keeps the room for the largest amount.
TEST_F(ItemViewerTest, AWiderViewerWidensTheFieldsAndThePicture) {
    showItem(5);
    viewer.resize(689, 508);
    QCoreApplication::processEvents();
    const int place = v.GMDD->width();
    const int picture = v.Panel2->width();
    // The viewer grows by 1000: two fifths, 400, go to Panel3, which comes to 801, and the other
    // 600 to Panel2. Within Panel3 the whole 400 reaches GMDD, while GMJG in the right-hand column
    // stays narrower than CPBH.
    viewer.resize(1689, 508);
    QCoreApplication::processEvents();
    EXPECT_EQ(v.Panel3->width(), 401 + 400);
    EXPECT_EQ(v.GMDD->width(), place + 400);
    EXPECT_EQ(v.Panel2->width(), picture + 600);
    EXPECT_GT(v.CPBH->width(), v.GMJG->width());
}

// An amount is shown whole in its field, and a long text from its beginning with the whole text
// in the tooltip; the condition is text, not a list.
TEST_F(ItemViewerTest, LargeAmountsShowWholeAndLongTextsTheirBeginning) {
    const QString name = QString(60, QChar(0x74F7));
    const QString place = QStringLiteral("北京琉璃厂古玩城二楼东侧第三家专营明清瓷器与铜器的老字号店铺");
    collection.run(QStringLiteral("insert into collinfo (ID, CPZL, GMJG, SZJG, CPPX, GMDD) values "
                                  "(7, 0.045, 1250000, 999999999.99, '上品', '%1')")
                       .arg(place));
    // The widths are one below 689, 689 itself and one far above it, so the amounts are checked
    // both where room is short and where there is plenty.
    for (const int width : {555, 689, 1500}) {
        viewer.resize(width, 508);
        viewer.showItem(collection.store, 7, name);
        QCoreApplication::processEvents();
        EXPECT_EQ(v.GMJG->text(), QStringLiteral("￥1,250,000.00"));
        EXPECT_EQ(v.SZJG->text(), QStringLiteral("￥999,999,999.99"));
        // The text's width is measured in the field's own font, with 8 pixels added for what
        // surrounds the text in the field. A wider sum would mean that an amount is cut off.
        for (NumericEdit* amount : {v.GMJG, v.SZJG})
            EXPECT_LE(QFontMetrics(amount->font()).horizontalAdvance(amount->text()) + 8, amount->width())
                << "at " << width;
        // The third decimal is kept here, although 2.5 is shown as 2.50: two decimals are the
        // least for a weight, not the most.
        EXPECT_EQ(v.CPZL->text(), QStringLiteral("0.045 kg"));
        EXPECT_EQ(v.CPPX->text(), QStringLiteral("上品"));
        for (QLineEdit* text : {v.eCollName, v.GMDD}) {
            // QLineEdit scrolls to keep its cursor in view, and setting a text leaves the cursor
            // at the end. Only with the cursor at 0 does a text too long for its field show its
            // beginning.
            EXPECT_EQ(text->cursorPosition(), 0);
            EXPECT_EQ(text->toolTip(), text->text());
        }
        EXPECT_EQ(v.eCollName->text(), name);
        EXPECT_EQ(v.GMDD->text(), place);
    }
}

// Laying out a long note that has no blanks, wrapped at word boundaries, costs time that grows
// with the square of its length; wrapped anywhere, it shows at once, and shows whole.
TEST_F(ItemViewerTest, LongNoteWithoutBlanksIsWrappedAnywhereAndShownWhole) {
    // 300 * 1024 makes 307,200 letters without a single place to break a line at a word boundary.
    const QString note(300 * 1024, QLatin1Char('a'));
    collection.run(QStringLiteral("insert into collinfo (ID, BZ) values (6, '%1')").arg(note));
    showItem(6);
    // The wrap mode is checked and not the time taken, so the result does not depend on the speed
    // of the machine.
    EXPECT_EQ(v.BZ->wordWrapMode(), QTextOption::WrapAnywhere);
    EXPECT_EQ(v.BZ->toPlainText(), note);
}

} // namespace
} // namespace koravel::test
