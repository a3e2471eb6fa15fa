// SPDX-License-Identifier: GPL-3.0-or-later

// The item table, the totals and the search results after the collection under them was replaced
// by a restore: they show the restored collection, and what is changed in it afterwards.

#include "tests/gui/find/FindFixture.h"

#include "core/backup/CollectionBackup.h"
#include "core/database/SqliteCalls.h"
#include "core/picture/PictureIntake.h"
#include "core/store/CollectionStore.h"
#include "gui/find/CollectionFinder.h"
#include "gui/find/ItemTableModel.h"
#include "gui/find/SummaryBar.h"
#include "tests/core/picture/PictureFixtures.h"
#include "tests/support/gui/FileChoice.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace koravel::test {
namespace {

// The tests show part of the collection in the main window, replace the collection through the
// window's own restore command, and compare what the window shows with the records of the backup.
// SetUp writes the archive before a test body runs, so whatever a test then changes by SQL or adds
// as a picture is what the restore has to undo. Changes made by SQL go past the window, which is
// why a category is focused after them and before its rows are read.
class ReplacedCollection : public testing::Test {
protected:
    void SetUp() override {
        // The archive lies in a temporary folder of its own, apart from the collection folder it
        // is made from.
        archive_ = archiveFolder_.filePath(QStringLiteral("早先.zip"));
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to restore
        // an archive that was not written.
        ASSERT_TRUE(CollectionBackup::toFile(f.folder().path(), archive_));
    }

    void runSql(const QString& sql) {
        // Opens a connection of its own to the file, so the change reaches the database without
        // the window being told of it.
        const SqliteDatabase db = sqlite::openExisting(f.databasePath());
        sqlite::runScript(db.get(), sql, QStringLiteral("test"));
    }

    void focus(const QStringList& path) {
        f.click(f.node(path));
        FindFixture::settle();
    }

    // Focuses the category again, as a user clicks it to see it anew.
    void refocus(const QStringList& path) {
        // Goes by way of another node, so that the second click is a change of focus and not a
        // click on the node already focused.
        focus({QStringLiteral("铜镜")});
        focus(path);
    }

    void restore() {
        // The three answers are queued before the command is triggered, because its dialogs are
        // modal: the choice of the archive, Yes to the question, and OK to the closing message.
        ModalAnswerer answers;
        answers
            .then([this](QWidget* widget) {
                auto* dialog = qobject_cast<QFileDialog*>(widget);
                // A failed assertion here leaves just this step, not restore().
                ASSERT_NE(dialog, nullptr);
                chooseInFileDialog(dialog, archive_);
            })
            .answer(QMessageBox::Yes)
            .answer(QMessageBox::Ok);
        f.action("actionRestore")->trigger();
        ASSERT_TRUE(answers.waitDone());
        // The last text is that of the closing message, so this also tells a restore that worked
        // from one that ended in an error box.
        ASSERT_TRUE(answers.texts().last().startsWith(QStringLiteral("已从备份恢复")))
            << answers.texts().last().toStdString();
        FindFixture::settle();
    }

    SummaryBar& summaryBar() { return *f.control<SummaryBar>("SummaryBar"); }
    QString totalsShown() {
        // The totals are empty until they have been worked out, and the text is read only after
        // that. A function that returns a value cannot use ASSERT, so a timeout is recorded and
        // the text returned as it is.
        EXPECT_TRUE(FindFixture::waitUntil([this] { return summaryBar().totals().has_value(); }));
        return summaryBar().text();
    }
    QWidget* openTotalsWindow() {
        f.action("actionSummary")->trigger();
        FindFixture::settle();
        // Null when the command opened no window of that name, so the caller has to check.
        return f.window().findChild<QWidget*>(QStringLiteral("fsummary"));
    }

    // The small picture on a row of the table, once it has been made.
    QImage pictureOnRow(int row) {
        QImage picture;
        // The cell gives a null image until its small picture is made, so it is asked again until
        // one comes. The last answer stays in `picture`, null after a timeout.
        const bool made = FindFixture::waitUntil([&] {
            const QModelIndex cell = f.table().model()->index(row, ItemTableModel::PictureColumn);
            picture = cell.data(Qt::DecorationRole).value<QImage>();
            return !picture.isNull();
        });
        EXPECT_TRUE(made) << "row " << row << " never got its small picture";
        return picture;
    }

    qint64 addPicture(int item, const QImage& image) {
        // Returns the ID given to the picture, which the test compares across the restore.
        return f.store().addPicture(
            item, PictureIntake::prepare(QStringLiteral("图.jpg"),
                                         EncodedPicture{PictureType::Jpeg, PictureFixtures::jpeg(image)}));
    }

    // Declared before the fixture, so it is constructed before the window and destroyed after it.
    FreshViewSettings fresh;
    FindFixture f;
    QTemporaryDir archiveFolder_;
    QString archive_;
};

// One colour all over, so any pixel of the reduced picture can be sampled. JPEG may shift the
// colour a little, hence the comparisons by near().
QImage filled(QRgb colour) {
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST_F(ReplacedCollection, TheTableAndTheTotalsShowTheRestoredRecordsAndTheChangesAfterTheRestore) {
    // Made after the backup, so the restore must bring back 12,000 in place of 99,999.
    runSql(QStringLiteral("UPDATE collinfo SET GMJG = 99999 WHERE ID = 1"));
    focus({QStringLiteral("瓷器")});
    QWidget* totalsWindow = openTotalsWindow();
    ASSERT_NE(totalsWindow, nullptr);
    ASSERT_EQ(f.column(QStringLiteral("购买价格")),
              (QStringList{QStringLiteral("￥99,999.00"), QStringLiteral("￥800.00")}));

    restore();
    ASSERT_TRUE(f.table().isVisible()) << "the focused category is shown again";
    EXPECT_EQ(f.column(QStringLiteral("购买价格")),
              (QStringList{QStringLiteral("￥12,000.00"), QStringLiteral("￥800.00")}));
    // The total takes in more than the two listed rows: 12,000 and 800 make 12,800, and a further
    // 3,000 of the category makes 15,800.
    EXPECT_TRUE(totalsShown().contains(QStringLiteral("购买合计 15,800.00"))) << totalsShown().toStdString();
    // The totals window was opened before the restore and is read through the same pointer, so it
    // has to stay open and be filled again.
    const QString windowTotals = control<QLabel>(totalsWindow, "Totals")->text();
    EXPECT_TRUE(windowTotals.contains(QStringLiteral("购买合计 15,800.00"))) << windowTotals.toStdString();
    EXPECT_EQ(control<QLabel>(totalsWindow, "Subject")->text(), QStringLiteral("藏品目录/瓷器"));

    // What is written into the restored collection shows, not what the replaced one held.
    runSql(QStringLiteral("UPDATE collinfo SET GMJG = 555 WHERE ID = 2"));
    refocus({QStringLiteral("瓷器")});
    EXPECT_EQ(f.column(QStringLiteral("购买价格")),
              (QStringList{QStringLiteral("￥12,000.00"), QStringLiteral("￥555.00")}));
    // 12,000 + 555 + the same 3,000 as before.
    EXPECT_TRUE(totalsShown().contains(QStringLiteral("购买合计 15,555.00"))) << totalsShown().toStdString();
    EXPECT_FALSE(totalsShown().contains(QStringLiteral("缺记录")));
}

// Picture IDs start again where the restored database left off: a picture added after the restore
// may have the ID of one the table showed before it, and shows as itself.
TEST_F(ReplacedCollection, APictureAddedAfterTheRestoreShowsItsOwnSmallPicture) {
    const qint64 before = addPicture(1, filled(qRgb(255, 0, 0)));
    focus({QStringLiteral("瓷器")});
    EXPECT_TRUE(PictureFixtures::near(pictureOnRow(0).pixel(10, 10), qRgb(255, 0, 0)));

    restore();
    const qint64 after = addPicture(1, filled(qRgb(0, 0, 255)));
    // Without the same ID the test would prove nothing: a small picture kept from before the
    // restore could not be mistaken for the new one.
    ASSERT_EQ(after, before) << "the restored database gives the ID out again";
    refocus({QStringLiteral("瓷器")});
    const QImage shown = pictureOnRow(0);
    EXPECT_TRUE(PictureFixtures::near(shown.pixel(10, 10), qRgb(0, 0, 255)))
        << std::hex << shown.pixel(10, 10);
}

TEST_F(ReplacedCollection, SearchResultsShownAreSearchedAgainInTheRestoredCollection) {
    // Takes record 2 out of the results for 清, so that its return after the restore shows that the
    // search ran anew.
    runSql(QStringLiteral("UPDATE collinfo SET CPND = '民国' WHERE ID = 2"));
    f.search(QStringLiteral("年代:清"));
    ASSERT_EQ(f.names(), (QStringList{QStringLiteral("青花瓶"), QStringLiteral("青花瓶（又一件）")}));

    // Set up before the restore, so that a search finished while restore() still runs is recorded
    // too.
    QSignalSpy searched(f.window().findChild<CollectionFinder*>(), &CollectionFinder::searchDone);
    restore();
    ASSERT_TRUE(FindFixture::waitUntil([&] { return !searched.isEmpty(); })) << "the search never ran again";
    FindFixture::settle();
    ASSERT_TRUE(f.table().isVisible());
    EXPECT_EQ(f.names(), (QStringList{QStringLiteral("青花瓶"), QStringLiteral("粉彩盘"),
                                      QStringLiteral("青花瓶（又一件）")}));
    // Three rows but two items: the totals count an item once though two of the rows stand for it.
    EXPECT_TRUE(totalsShown().contains(QStringLiteral("藏品 2 件"))) << totalsShown().toStdString();
}

} // namespace
} // namespace koravel::test
