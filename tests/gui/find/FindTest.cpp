// SPDX-License-Identifier: GPL-3.0-or-later

// The table of a category's items, the search and the totals in the main window, played as a
// user plays them.

#include "tests/gui/find/FindFixture.h"

#include "gui/find/ItemTableModel.h"
#include "gui/find/SearchEdit.h"
#include "gui/find/SummaryBar.h"
#include "gui/items/ItemViewer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace koravel::test {
namespace {

// Plays a user at the main window: clicks tree nodes, types searches, sorts columns and triggers
// actions, then compares the texts on show with values worked out beforehand. Most tests begin
// with focus(), which picks the category or item that the table, the viewer and the totals follow,
// and then read the table through names() and column(). Sorted rows and totals can arrive after
// the call that asks for them, so those tests wait for a condition before they compare. Tests of
// remembered settings open a second FindFixture while the first is still alive.
class Find : public testing::Test {
protected:
    // The path runs from the root's children downwards, so an empty path is the root category
    // itself.
    void focus(const QStringList& path) {
        f.click(f.node(path));
        FindFixture::settle();
    }

    // For sorts that change the order on show: the wait ends when the names differ from those read
    // before, so a sort that leaves them as they were would wait until the time runs out. The
    // outcome of the wait is not checked here; callers compare names() themselves.
    void sortBy(const QString& caption, Qt::SortOrder order) {
        // Taken before the sort is asked for, which may be done by the time the names are read.
        const QStringList before = f.names();
        f.table().sortByColumn(f.columnOf(caption), order);
        // The rows are put in order by the table's worker.
        FindFixture::waitUntil([&] { return f.table().model()->rowCount() > 0 && f.names() != before; });
    }

    QString summaryBar() { return f.control<SummaryBar>("SummaryBar")->text(); }

    // Members are made in the order of their declaration, so this one stands before the fixture
    // whose window reads the settings.
    FreshViewSettings fresh;
    FindFixture f;
};

TEST_F(Find, ACategoryShowsItsOwnItemsAndWithTheSwitchThoseOfItsSubtree) {
    focus({QStringLiteral("瓷器")});
    ASSERT_TRUE(f.table().isVisible());
    EXPECT_FALSE(f.viewer().isVisible());
    EXPECT_EQ(f.names(), (QStringList{QStringLiteral("青花瓶"), QStringLiteral("粉彩盘")}));
    EXPECT_EQ(f.column(QStringLiteral("购买价格")),
              (QStringList{QStringLiteral("￥12,000.00"), QStringLiteral("￥800.00")}));
    EXPECT_EQ(f.column(QStringLiteral("购买时间")),
              (QStringList{QStringLiteral("2019-05-01"), QStringLiteral("2021-03-02")}));
    // Row 1 is 粉彩盘, and the user role of its first cell gives the item's ID, 2, not a text to
    // show.
    EXPECT_EQ(f.table().model()->index(1, 0).data(Qt::UserRole).toInt(), 2);

    // click() toggles, so this relies on the switch being off at the start. The subtree's rows are
    // expected as soon as the click returns, after the category's own items and in tree order.
    f.control<QCheckBox>("IncludeSubcategories")->click();
    EXPECT_EQ(f.names(),
              (QStringList{QStringLiteral("青花瓶"), QStringLiteral("粉彩盘"), QStringLiteral("Blue Bowl")}));
    // The category is given as the whole path from the root, joined by slashes; the last row is
    // Blue Bowl, which lies one level deeper than the other two.
    EXPECT_EQ(f.column(QStringLiteral("分类")).last(), QStringLiteral("藏品目录/瓷器/民窑"));

    // An item takes the pane back for the viewer.
    focus({QStringLiteral("瓷器"), QStringLiteral("粉彩盘")});
    EXPECT_FALSE(f.table().isVisible());
    EXPECT_TRUE(f.viewer().isVisible());
}

TEST_F(Find, SortingOrdersNumbersAsNumbersAndDatesAsDates) {
    focus({});
    f.control<QCheckBox>("IncludeSubcategories")->click();
    // The current row goes with its item.
    f.table().setCurrentIndex(f.table().model()->index(0, 1));
    ASSERT_EQ(f.table().currentIndex().data().toString(), QStringLiteral("青花瓶"));
    // 800 before 3 000 before 12 000: as text "800" would come last.
    sortBy(QStringLiteral("购买价格"), Qt::AscendingOrder);
    // The same item is still current although it has moved: it was in row 0 before the sort and is
    // in row 4 after it, so the selection cannot be kept by row number.
    EXPECT_EQ(f.table().currentIndex().data().toString(), QStringLiteral("青花瓶"));
    EXPECT_EQ(f.names(), (QStringList{QStringLiteral("缺记录的碗"), QStringLiteral("铜镜"),
                                      QStringLiteral("粉彩盘"), QStringLiteral("Blue Bowl"),
                                      QStringLiteral("青花瓶"), QStringLiteral("青花瓶（又一件）")}));
    sortBy(QStringLiteral("购买时间"), Qt::DescendingOrder);
    // An item without a record comes first in ascending order and last in descending. The two
    // nodes of the one vase have equal values and stand in the same order both ways, so a
    // descending sort is not the ascending list read backwards.
    EXPECT_EQ(f.names(), (QStringList{QStringLiteral("粉彩盘"), QStringLiteral("青花瓶"),
                                      QStringLiteral("青花瓶（又一件）"), QStringLiteral("铜镜"),
                                      QStringLiteral("Blue Bowl"), QStringLiteral("缺记录的碗")}));
    // Rows of one category keep their tree order.
    sortBy(QStringLiteral("分类"), Qt::AscendingOrder);
    // 铜镜 leads because its category is the root itself, and 瓷器 comes before 瓷器/民窑. The sort before
    // this one left 粉彩盘 ahead of 青花瓶; the tie goes back to tree order instead of keeping that.
    EXPECT_EQ(f.names(), (QStringList{QStringLiteral("铜镜"), QStringLiteral("青花瓶（又一件）"),
                                      QStringLiteral("缺记录的碗"), QStringLiteral("青花瓶"),
                                      QStringLiteral("粉彩盘"), QStringLiteral("Blue Bowl")}));
}

// The search is kept as plain UTF-8 so that the failure messages can print it as it is; names
// holds the results in the order the table must show them.
struct SearchCase {
    const char* text;
    QStringList names;
};

TEST_F(Find, SearchFindsByWordFieldComparisonAndSingleCharacter) {
    // By turns: a word in a name, a word in another case of letters, a field named before a colon,
    // a comparison, two terms that must both hold, and single characters. For 购买价格>1000 the prices
    // 12,000 and 3,000 pass while 800 and 500.50 do not.
    const SearchCase cases[] = {
        {"青花", {QStringLiteral("青花瓶"), QStringLiteral("青花瓶（又一件）")}},
        {"blue", {QStringLiteral("Blue Bowl")}},
        {"年代:清", {QStringLiteral("青花瓶"), QStringLiteral("粉彩盘"), QStringLiteral("青花瓶（又一件）")}},
        {"购买价格>1000",
         {QStringLiteral("青花瓶"), QStringLiteral("Blue Bowl"), QStringLiteral("青花瓶（又一件）")}},
        {"购买时间<2019-01-01 瓷", {QStringLiteral("Blue Bowl")}},
        {"镜", {QStringLiteral("铜镜")}},
        {"铜", {QStringLiteral("铜镜")}},
    };
    for (const SearchCase& entry : cases) {
        f.search(QString::fromUtf8(entry.text));
        ASSERT_TRUE(f.table().isVisible()) << entry.text;
        EXPECT_EQ(f.names(), entry.names) << entry.text;
    }
    // Reads the table left by the last case of the loop, 铜, whose only result lies directly in the
    // root. A case added after it would change what is read here.
    EXPECT_EQ(f.column(QStringLiteral("分类")).first(), QStringLiteral("藏品目录"));
}

TEST_F(Find, OnlyTheCurrentCategoryLimitsTheSearchToItsSubtree) {
    focus({QStringLiteral("瓷器")});
    // Without this limit the same word finds two items, as the search cases above show; the
    // second, 青花瓶（又一件）, lies outside 瓷器.
    f.control<QCheckBox>("OnlyCurrentCategory")->setChecked(true);
    f.search(QStringLiteral("青花"));
    EXPECT_EQ(f.names(), QStringList{QStringLiteral("青花瓶")});
}

TEST_F(Find, ChoosingAResultFocusesItsNodeAndEscapeRestoresTheTree) {
    focus({QStringLiteral("瓷器")});
    // The nodes are held across the search and compared by pointer afterwards, so a search has to
    // leave the tree's nodes in place.
    VirtualNode* porcelain = f.node({QStringLiteral("瓷器")});
    VirtualNode* kiln = f.node({QStringLiteral("瓷器"), QStringLiteral("民窑")});
    // Sets up the state that Escape must bring back: 民窑 collapsed and 瓷器 focused. Collapsed, it
    // also shows below that choosing a result opens the way to its node.
    f.tree().setExpanded(kiln, false);
    f.click(porcelain);

    f.search(QStringLiteral("bowl"));
    ASSERT_EQ(f.names(), QStringList{QStringLiteral("Blue Bowl")});
    f.table().setFocus();
    f.table().setCurrentIndex(f.table().model()->index(0, 1));
    // Return acts on the table's current row, so the focus and the current index are set first.
    QTest::keyClick(&f.table(), Qt::Key_Return);
    FindFixture::settle();
    VirtualNode* bowl = f.tree().focusedNode();
    ASSERT_NE(bowl, nullptr);
    EXPECT_EQ(f.data(bowl)->Name, QStringLiteral("Blue Bowl"));
    EXPECT_TRUE(f.tree().isExpanded(kiln));
    EXPECT_TRUE(f.viewer().isVisible());
    EXPECT_EQ(f.control<QLineEdit>("eCollName")->text(), QStringLiteral("Blue Bowl"));

    auto* edit = f.control<SearchEdit>("SearchEdit");
    edit->setFocus();
    // One key has to undo three things: the text of the search, the focus that moved to Blue Bowl,
    // and the expansion of 民窑 that came with it.
    QTest::keyClick(edit, Qt::Key_Escape);
    FindFixture::settle();
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(f.tree().focusedNode(), porcelain);
    EXPECT_FALSE(f.tree().isExpanded(kiln));
    // Back to the category's table, as before the search.
    EXPECT_TRUE(f.table().isVisible());
    EXPECT_EQ(f.names(), (QStringList{QStringLiteral("青花瓶"), QStringLiteral("粉彩盘")}));
}

TEST_F(Find, CtrlFFocusesTheSearchField) {
    f.tree().setFocus();
    // The key is sent to the window while the tree has the focus, so the field can only get the
    // focus through the window's shortcut.
    QTest::keyClick(&f.window(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(f.control<SearchEdit>("SearchEdit")->hasFocus());
}

// Worked out by hand: IDs 1, 2, 3 and 4 have records, ID 1 counted once though two nodes refer to
// it; 99 has none.
TEST_F(Find, TheStatusBarTotalsCountASharedRecordOnceAndTheMissingOnes) {
    focus({});
    // 计算中 stands in the bar while the totals are being worked out; reading before it has gone
    // would compare an unfinished text.
    ASSERT_TRUE(FindFixture::waitUntil([&] { return !summaryBar().contains(QStringLiteral("计算中")); }));
    // The purchases are 12,000 + 800 + 3,000 + 500.50 = 16,300.50, with the shared record added
    // once. The difference is market value less purchase: 24,400.00 - 16,300.50 = 8,099.50.
    EXPECT_EQ(summaryBar(), QStringLiteral("藏品 4 件　数量 5　购买合计 16,300.50　市值合计 24,400.00　差额 "
                                           "8,099.50　缺记录 1"));
    focus({QStringLiteral("瓷器"), QStringLiteral("民窑")});
    ASSERT_TRUE(FindFixture::waitUntil([&] { return !summaryBar().contains(QStringLiteral("计算中")); }));
    // A loss has a minus sign, 2,500 - 3,000 = -500, and the part about missing records is left
    // out when there are none.
    EXPECT_EQ(summaryBar(),
              QStringLiteral("藏品 1 件　数量 1　购买合计 3,000.00　市值合计 2,500.00　差额 -500.00"));
}

// The totals window names what its figures are of: the focused category, or the category of the
// focused item, in the status bar too; opened before or after the focus moved.
TEST_F(Find, TheTotalsWindowShowsTheFiguresOfTheCategoryItNames) {
    const QString ofTheRoot = QStringLiteral("藏品 4 件　数量 5　购买合计 16,300.50");
    const QString ofTheKiln = QStringLiteral("藏品 1 件　数量 1　购买合计 3,000.00");
    // Waits for the subject and the figures together, as a new name over old figures is just the
    // mismatch to be caught. The figures are compared by their beginning, so the parts after the
    // purchase total are not looked at. A failed ASSERT leaves only this lambda, and the test goes
    // on with its next line.
    const auto shows = [this](QWidget* summary, const QString& subject, const QString& figures) {
        ASSERT_TRUE(FindFixture::waitUntil([&] {
            return control<QLabel>(summary, "Subject")->text() == subject &&
                   control<QLabel>(summary, "Totals")->text().startsWith(figures);
        })) << control<QLabel>(summary, "Subject")->text().toStdString()
            << " " << control<QLabel>(summary, "Totals")->text().toStdString();
        EXPECT_TRUE(summaryBar().startsWith(figures)) << summaryBar().toStdString();
    };
    // Has the figures of 民窑 worked out first, so that the window, opened after the focus went to
    // an item of the root, would be caught showing those.
    focus({QStringLiteral("瓷器"), QStringLiteral("民窑")});
    ASSERT_TRUE(FindFixture::waitUntil([&] { return !summaryBar().contains(QStringLiteral("计算中")); }));
    focus({QStringLiteral("铜镜")});
    f.action("actionSummary")->trigger();
    FindFixture::settle();
    auto* summary = f.window().findChild<QWidget*>(QStringLiteral("fsummary"));
    ASSERT_NE(summary, nullptr);
    shows(summary, QStringLiteral("藏品目录"), ofTheRoot);

    // With the window already open, focusing an item must move it to the item's category, 民窑.
    focus({QStringLiteral("瓷器"), QStringLiteral("民窑"), QStringLiteral("Blue Bowl")});
    shows(summary, QStringLiteral("藏品目录/瓷器/民窑"), ofTheKiln);
    focus({});
    shows(summary, QStringLiteral("藏品目录"), ofTheRoot);
}

TEST_F(Find, TheTotalsWindowBreaksDownAndHidesEveryAmountFromGuests) {
    focus({});
    ASSERT_TRUE(FindFixture::waitUntil([&] { return !summaryBar().contains(QStringLiteral("计算中")); }));
    f.action("actionSummary")->trigger();
    FindFixture::settle();
    auto* summary = f.window().findChild<QWidget*>(QStringLiteral("fsummary"));
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(summary->isVisible());
    auto* table = control<QTableWidget>(summary, "SummaryTable");
    // Reads the table anew on each call, since the breakdown and the switch change its rows while
    // the test runs.
    const auto rows = [table] { return FindFixture::rowsOf(*table); };
    EXPECT_EQ(rows().size(), 3);
    // A row is read as its cells joined by bars. The purchases of 清 are 12,000 + 800 = 12,800; the
    // second node of the vase does not raise them to 24,800.
    EXPECT_TRUE(rows().contains(QStringLiteral("清|2|12,800.00|21,500.00")))
        << rows().join(u'\n').toStdString();
    control<QComboBox>(summary, "Breakdown")->setCurrentIndex(2);
    // The third way of breaking down groups by grade: 12,000 for the vase and 3,000 for Blue Bowl
    // make 15,000.
    EXPECT_TRUE(rows().contains(QStringLiteral("上品|2|15,000.00|22,500.00")))
        << rows().join(u'\n').toStdString();

    control<QCheckBox>(summary, "HideAmounts")->click();
    // Joins the three places that show amounts, the breakdown, the window's totals and the status
    // bar, so that one search covers them all.
    const QString shown = rows().join(u'\n') + control<QLabel>(summary, "Totals")->text() + summaryBar();
    for (const QString& amount :
         {QStringLiteral("15,000.00"), QStringLiteral("16,300.50"), QStringLiteral("24,400.00"),
          QStringLiteral("8,099.50"), QStringLiteral("500")})
        EXPECT_FALSE(shown.contains(amount)) << amount.toStdString() << " in " << shown.toStdString();
    // Only the two amounts are masked; the group's name and its count stay readable.
    EXPECT_TRUE(rows().contains(QStringLiteral("上品|2|****|****"))) << rows().join(u'\n').toStdString();
}

} // namespace
} // namespace koravel::test

namespace koravel::test {
namespace {

TEST_F(Find, TheColumnsKeepTheirWidthsAndOrderFromOneRunToTheNext) {
    focus({QStringLiteral("瓷器")});
    QHeaderView* header = f.table().horizontalHeader();
    const int era = f.columnOf(QStringLiteral("藏品年代"));
    header->resizeSection(era, 177);
    // moveSection() takes visual positions, while era is the logical column, hence the conversion.
    // The logical number stays valid after the move and is used again for the second window.
    header->moveSection(header->visualIndex(era), 1);

    // The first window is still open here, so the widths and the order must have been saved when
    // they changed, not when the window closes.
    FindFixture again;
    again.click(again.node({QStringLiteral("瓷器")}));
    QHeaderView* reopened = again.table().horizontalHeader();
    EXPECT_EQ(reopened->sectionSize(era), 177);
    EXPECT_EQ(reopened->visualIndex(era), 1);
}

// "包括子分类" and the order the user sorted by come back for the next table, and in the next run.
TEST_F(Find, TheSubcategorySwitchAndTheSortOrderAreKeptForTheNextTableAndRun) {
    focus({QStringLiteral("瓷器")});
    f.control<QCheckBox>("IncludeSubcategories")->click();
    const QStringList porcelainByPrice{QStringLiteral("青花瓶"), QStringLiteral("Blue Bowl"),
                                       QStringLiteral("粉彩盘")};
    f.table().sortByColumn(f.columnOf(QStringLiteral("购买价格")), Qt::DescendingOrder);
    // Waits for the very order wanted: 12,000, then 3,000, then 800.
    ASSERT_TRUE(FindFixture::waitUntil([&] { return f.names() == porcelainByPrice; }))
        << f.names().join(u' ').toStdString();

    const QStringList rootByPrice{QStringLiteral("青花瓶"),    QStringLiteral("青花瓶（又一件）"),
                                  QStringLiteral("Blue Bowl"), QStringLiteral("粉彩盘"),
                                  QStringLiteral("铜镜"),      QStringLiteral("缺记录的碗")};
    // Neither the switch nor the sort is touched again, so the root's table must take up both by
    // itself: six rows from the whole subtree, by falling price, with the item that has no record
    // last.
    focus({});
    EXPECT_TRUE(FindFixture::waitUntil([&] { return f.names() == rootByPrice; }))
        << f.names().join(u' ').toStdString();

    FindFixture again;
    again.click(again.node({QStringLiteral("瓷器")}));
    FindFixture::settle();
    EXPECT_TRUE(again.control<QCheckBox>("IncludeSubcategories")->isChecked());
    EXPECT_TRUE(FindFixture::waitUntil([&] { return again.names() == porcelainByPrice; }))
        << again.names().join(u' ').toStdString();
    // The header's arrow is restored with the order of the rows; without it the table would be
    // sorted with nothing to tell by which column.
    EXPECT_EQ(again.table().horizontalHeader()->sortIndicatorSection(),
              again.columnOf(QStringLiteral("购买价格")));
    EXPECT_EQ(again.table().horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
}

// A category of many items: its rows come as the table scrolls down to them.
TEST(FindManyItems, RowsAreFetchedAsTheTableScrollsToThem) {
    QString items;
    // arg() fills both places of %1, so item 7 is named 第7件 and has the ID 7.
    for (int id = 1; id <= 700; ++id)
        items += QStringLiteral("<Coll Name=\"第%1件\" ID=\"%1\"/>").arg(id);
    MainWindowFixture f(
        QStringLiteral("<CollFload Name=\"藏品目录\"><CollFload Name=\"大类\">%1</CollFload></CollFload>")
            .arg(items));
    f.click(f.node({QStringLiteral("大类")}));
    auto* table = f.control<QTableView>("ItemTable");
    // Only the first batch is there before any scrolling. The test needs 700 to be more than
    // kFetchStep, or there would be nothing left to fetch.
    EXPECT_EQ(table->model()->rowCount(), ItemTableModel::kFetchStep);
    // At most ten scrolls, so a table that stops fetching fails the count below instead of looping
    // for ever.
    for (int scroll = 0; scroll < 10 && table->model()->rowCount() < 700; ++scroll) {
        table->scrollToBottom();
        MainWindowFixture::settle();
    }
    EXPECT_EQ(table->model()->rowCount(), 700);
    EXPECT_EQ(table->model()->index(699, ItemTableModel::NameColumn).data().toString(),
              QStringLiteral("第700件"));
}

} // namespace
} // namespace koravel::test

namespace koravel::test {
namespace {

// A change of the catalogue clears what the table took from it; the table in view is filled
// again from the catalogue as it is now.
TEST_F(Find, RenamingTheCategoryShownFillsItsTableAgain) {
    focus({QStringLiteral("瓷器")});
    ASSERT_EQ(f.names().size(), 2);
    // The action opens a line edit in the tree for the focused node, which is why the category is
    // focused first.
    f.action("asd2")->trigger();
    QLineEdit* editor = nullptr;
    // The editor is a child of the tree's viewport and has no name to ask for. Hidden line edits
    // are passed over, so that the text is typed into the one the user would see.
    for (QLineEdit* open : f.tree().viewport()->findChildren<QLineEdit*>())
        if (open->isVisible())
            editor = open;
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("瓷器精品"));
    QTest::keyClick(editor, Qt::Key_Return);
    FindFixture::settle();
    ASSERT_TRUE(f.table().isVisible());
    // The caption has the new name in its path while the items stay the same, so the table was
    // filled from the renamed category and not merely left standing.
    EXPECT_EQ(f.control<QLabel>("Caption")->text(), QStringLiteral("藏品目录/瓷器精品"));
    EXPECT_EQ(f.names(), (QStringList{QStringLiteral("青花瓶"), QStringLiteral("粉彩盘")}));
}

} // namespace
} // namespace koravel::test
