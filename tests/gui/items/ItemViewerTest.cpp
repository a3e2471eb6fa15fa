#include "gui/items/ItemViewer.h"
#include "tests/core/store/CollectionFolder.h"
#include "gui/widgets/NumericEdit.h"
#include "gui/widgets/PictureBox.h"
#include "gui/items/PictureStrip.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace koravel::test {
namespace {

class ItemViewerTest : public ::testing::Test {
protected:
    void showItem(int id) {
        viewer.close();
        viewer.CollName = QStringLiteral("青花缠枝莲纹碗");
        viewer.CollConnection = &collection.connection;
        viewer.CollID = id;
        viewer.show();
        QCoreApplication::processEvents();
    }

    CollectionFolder collection;
    Tfcollectshow viewer;
};

TEST_F(ItemViewerTest, ShowsTheStoredRecordInItsDisplayFormats) {
    collection.run(QStringLiteral("insert into collinfo (ID, CPBH, CPSL, CPND, CPCZ, CPCC, CPZL, GMSJ, GMJG, "
                                  "CPPX, SZJG, GMDD, BZ) values "
                                  "(3, 'A-17', 1234, '明朝', '瓷器', '12x8', 2.5, '2003-04-05 00:00:00', "
                                  "1234.5, '次上品', -80, '北京', "
                                  "'口沿有冲')"));
    showItem(3);
    EXPECT_EQ(viewer.eCollName->text(), QStringLiteral("青花缠枝莲纹碗"));
    EXPECT_EQ(viewer.CPBH->text(), QStringLiteral("A-17"));
    EXPECT_EQ(viewer.CPSL->text(), QStringLiteral("1,234 件"));
    EXPECT_EQ(viewer.CPND->text(), QStringLiteral("明朝"));
    EXPECT_EQ(viewer.CPCZ->text(), QStringLiteral("瓷器"));
    EXPECT_EQ(viewer.CPZL->text(), QStringLiteral("2.50 kg"));
    EXPECT_EQ(viewer.GMSJ->date(), QDate(2003, 4, 5));
    EXPECT_EQ(viewer.GMJG->text(), QStringLiteral("￥1,234.50"));
    EXPECT_EQ(viewer.CPPX->currentText(), QStringLiteral("次上品"));
    EXPECT_EQ(viewer.SZJG->text(), QStringLiteral("(80.00)"));
    EXPECT_EQ(viewer.SZJG->value(), -80);
    EXPECT_EQ(viewer.GMDD->text(), QStringLiteral("北京"));
    EXPECT_EQ(viewer.BZ->toPlainText(), QStringLiteral("口沿有冲"));
}

TEST_F(ItemViewerTest, MissingRowShowsEmptyValuesWithoutAMessage) {
    collection.run(QStringLiteral("insert into pic (collid, FileName, exc) values (41, 'lost.ico', null)"));
    ModalAnswerer answerer;
    answerer.closeBox();
    showItem(41);
    EXPECT_FALSE(answerer.waitDone(300));
    EXPECT_EQ(viewer.CPBH->text(), QString());
    EXPECT_EQ(viewer.CPSL->text(), QStringLiteral("0 件"));
    EXPECT_EQ(viewer.GMJG->text(), QStringLiteral("￥0.00"));
    EXPECT_EQ(viewer.GMSJ->date(), QDate(1899, 12, 30));
    EXPECT_EQ(viewer.CPPX->currentText(), QString());
    EXPECT_EQ(viewer.BZ->toPlainText(), QString());
    // The item's pictures are listed all the same.
    EXPECT_EQ(viewer.pictures->RzListBox1->count(), 1);
}

TEST_F(ItemViewerTest, ItemWithoutPicturesShowsThePlaceholder) {
    showItem(5);
    EXPECT_EQ(viewer.pictures->RzListBox1->count(), 0);
    EXPECT_FALSE(viewer.Image1->image().isNull());
}

TEST_F(ItemViewerTest, ClickOnThePictureTogglesTheDetailsUntilTheNextShowing) {
    showItem(5);
    ASSERT_TRUE(viewer.Panel3->isVisible());
    QTest::mouseClick(viewer.Image1, Qt::LeftButton, {}, viewer.Image1->rect().center());
    QCoreApplication::processEvents();
    EXPECT_FALSE(viewer.Panel3->isVisible());
    EXPECT_EQ(viewer.Panel2->width(), viewer.width());

    showItem(5);
    EXPECT_TRUE(viewer.Panel3->isVisible());
    EXPECT_EQ(viewer.Panel2->width(), viewer.width() - 401);
}

TEST_F(ItemViewerTest, NameAndNotesFollowTheViewersSize) {
    showItem(5);
    viewer.resize(689, 508);
    QCoreApplication::processEvents();
    const int name = viewer.eCollName->width();
    const int notes = viewer.BZ->height();
    viewer.resize(789, 608);
    QCoreApplication::processEvents();
    EXPECT_EQ(viewer.eCollName->width(), name + 100);
    EXPECT_EQ(viewer.BZ->height(), notes + 100);
    EXPECT_EQ(viewer.BZ->height(), 608 - 230);
}

// Laying out a long note that has no blanks, wrapped at word boundaries, costs time that grows
// with the square of its length; wrapped anywhere, it shows at once, and shows whole.
TEST_F(ItemViewerTest, LongNoteWithoutBlanksIsWrappedAnywhereAndShownWhole) {
    const QString note(300 * 1024, QLatin1Char('a'));
    collection.run(QStringLiteral("insert into collinfo (ID, BZ) values (6, '%1')").arg(note));
    showItem(6);
    EXPECT_EQ(viewer.BZ->wordWrapMode(), QTextOption::WrapAnywhere);
    EXPECT_EQ(viewer.BZ->toPlainText(), note);
}

} // namespace
} // namespace koravel::test
