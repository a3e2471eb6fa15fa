// SPDX-License-Identifier: GPL-3.0-or-later

// The item table's columns of the records beyond the twelve fields: chosen from the header's
// menu, read with the rows, sorted by.

#include "tests/gui/find/FindFixture.h"

#include "core/database/SqliteCalls.h"
#include "gui/application/ProgramSettings.h"
#include "gui/find/ItemTableModel.h"
#include "gui/find/ItemTablePane.h"

#include <QAbstractButton>
#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace koravel::test {
namespace {

// 青花瓶 (1) is kept in 库房, has two marks and was valued on 2021-04-01 and 2022-05-01; 粉彩盘
// (2) is in 书房 › 柜一, valued on 2020-01-01; Blue Bowl (3) has none of these.
const char* const recordsSql =
    "INSERT INTO place (ID, parent, seq, name) VALUES (1, NULL, 0, '书房'), (2, 1, 0, '柜一'), "
    "(3, NULL, 1, '库房');"
    "INSERT INTO itemplace (collid, placeid) VALUES (1, 3), (2, 2);"
    "INSERT INTO mark (collid, seq, text) VALUES (1, 0, '大清乾隆年制'), (1, 1, '珍玩');"
    "INSERT INTO valuation (collid, seq, date, low, high) VALUES (1, 0, '2022-05-01', 20000, 25000), "
    "(1, 1, '2021-04-01', 18000, NULL), (2, 0, '2020-01-01', 1500, 1800);";

// Each caption is used to find both the column and its entry in the header's menu, so it must
// match the two exactly.
const QStringList recordCaptions{QStringLiteral("存放位置"), QStringLiteral("款识数"),
                                 QStringLiteral("最新估价日期")};

// The table's columns as no run has set them: made before the window that reads them.
struct TableSettingsCleared {
    // Removing the group takes the keys below it along, ItemTable/columns among them.
    TableSettingsCleared() { programSettings().remove(QStringLiteral("ItemTable")); }
};

// Covers the three record columns through their whole life: hidden at first, chosen from the menu,
// saved, filled and sorted. The helpers that take a fixture are static because some tests open a
// second window to see what was saved.
class RecordColumns : public testing::Test {
protected:
    // Writes through a connection of its own to the window's database. Call it before the table is
    // filled, as the record columns are read together with the rows.
    static void runSql(FindFixture& fixture, const char* sql) {
        const SqliteDatabase db = sqlite::openExisting(fixture.databasePath());
        sqlite::runScript(db.get(), QString::fromUtf8(sql), QStringLiteral("test"));
    }

    static void showSubtreeOfPorcelain(FindFixture& fixture) {
        fixture.click(fixture.node({QStringLiteral("瓷器")}));
        FindFixture::settle();
        fixture.control<QAbstractButton>("IncludeSubcategories")->click();
        FindFixture::settle();
    }

    static QAction* menuAction(FindFixture& fixture, const QString& caption) {
        QMenu* menu = fixture.window().findChild<ItemTablePane*>()->columnMenu();
        // The menu is never popped up here, so the signal that comes before showing it is sent by
        // hand, and whatever the menu updates at that moment is up to date. If no entry has the
        // caption, the failure is noted and null returned.
        emit menu->aboutToShow();
        for (QAction* action : menu->actions())
            if (action->text() == caption)
                return action;
        ADD_FAILURE() << "no menu entry " << caption.toStdString();
        return nullptr;
    }

    void sortBy(const QString& caption, Qt::SortOrder order, const QStringList& expected) {
        f.table().sortByColumn(f.columnOf(caption), order);
        // Waits for the whole expected order, as the rows are sorted after the call returns, and
        // prints the order found if it never comes.
        EXPECT_TRUE(FindFixture::waitUntil([&] { return f.names() == expected; }))
            << caption.toStdString() << ": " << f.names().join(u',').toStdString();
    }

    TableSettingsCleared cleared;
    FindFixture f;
};

TEST_F(RecordColumns, AreHiddenUntilChosenFromTheHeadersMenuAndStayChosen) {
    showSubtreeOfPorcelain(f);
    QHeaderView* header = f.table().horizontalHeader();
    for (const QString& caption : recordCaptions) {
        EXPECT_TRUE(header->isSectionHidden(f.columnOf(caption))) << caption.toStdString();
        QAction* action = menuAction(f, caption);
        ASSERT_NE(action, nullptr);
        EXPECT_FALSE(action->isChecked());
        action->trigger();
        // The open table changes at once, without being filled again.
        EXPECT_FALSE(header->isSectionHidden(f.columnOf(caption))) << caption.toStdString();
    }
    // The same entries work the other way for an ordinary column, which is shown until its entry
    // is triggered.
    menuAction(f, QStringLiteral("藏品年代"))->trigger();
    EXPECT_TRUE(header->isSectionHidden(f.columnOf(QStringLiteral("藏品年代"))));

    // The columns shown and the one hidden must both come back, and the entries' check marks must
    // agree with the header.
    FindFixture again;
    showSubtreeOfPorcelain(again);
    QHeaderView* reopened = again.table().horizontalHeader();
    for (const QString& caption : recordCaptions) {
        EXPECT_FALSE(reopened->isSectionHidden(again.columnOf(caption))) << caption.toStdString();
        EXPECT_TRUE(menuAction(again, caption)->isChecked());
    }
    EXPECT_TRUE(reopened->isSectionHidden(again.columnOf(QStringLiteral("藏品年代"))));
    menuAction(again, QStringLiteral("款识数"))->trigger();
    EXPECT_TRUE(reopened->isSectionHidden(again.columnOf(QStringLiteral("款识数"))));
}

// A user whose settings hold the columns as the table had them before it had the record
// columns keeps the widths set then and does not find the new columns shown.
TEST_F(RecordColumns, SettingsFromBeforeTheRecordColumnsKeepTheirWidthsAndShowNoRecordColumn) {
    // LocationColumn is the first record column, so its number is also the count of the columns
    // before it: this model has exactly the columns of the older table.
    QStandardItemModel older(0, ItemTableModel::LocationColumn);
    QHeaderView header(Qt::Horizontal);
    // The header takes its sections from the model, so the model is set before a section can be
    // resized.
    header.setModel(&older);
    header.resizeSection(ItemTableModel::NameColumn, 211);
    programSettings().setValue(QStringLiteral("ItemTable/columns"), header.saveState());

    // f read its settings before the older state was stored, so only a window made now can take it
    // up.
    FindFixture reopened;
    showSubtreeOfPorcelain(reopened);
    QHeaderView* shown = reopened.table().horizontalHeader();
    EXPECT_EQ(shown->sectionSize(ItemTableModel::NameColumn), 211);
    // The stored state knows nothing of these columns, and each of them must start hidden all the
    // same.
    for (int column = ItemTableModel::LocationColumn; column < ItemTableModel::ColumnCount; ++column)
        EXPECT_TRUE(shown->isSectionHidden(column)) << column;
}

TEST_F(RecordColumns, ShowThePlaceTheMarksAndTheNewestValuationAndSortByThem) {
    runSql(f, recordsSql);
    showSubtreeOfPorcelain(f);
    EXPECT_EQ(f.names(),
              (QStringList{QStringLiteral("青花瓶"), QStringLiteral("粉彩盘"), QStringLiteral("Blue Bowl")}));
    // A place inside another is shown with its parents, 书房 › 柜一, and an item kept nowhere has an
    // empty cell.
    EXPECT_EQ(f.column(QStringLiteral("存放位置")),
              (QStringList{QStringLiteral("库房"), QStringLiteral("书房 › 柜一"), QString()}));
    // No marks is shown as 0, while a missing place or valuation date is left empty.
    EXPECT_EQ(f.column(QStringLiteral("款识数")),
              (QStringList{QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("0")}));
    // The vase has two valuations, 2022-05-01 and 2021-04-01, and the later date is the one shown.
    EXPECT_EQ(f.column(QStringLiteral("最新估价日期")),
              (QStringList{QStringLiteral("2022-05-01"), QStringLiteral("2020-01-01"), QString()}));

    // Rows without a value first; 库房 (kù) before 书房 (shū).
    sortBy(QStringLiteral("存放位置"), Qt::AscendingOrder,
           {QStringLiteral("Blue Bowl"), QStringLiteral("青花瓶"), QStringLiteral("粉彩盘")});
    // The empty date comes first, then 2020, then 2022; sorted the other way below, the empty one
    // comes last.
    sortBy(QStringLiteral("最新估价日期"), Qt::AscendingOrder,
           {QStringLiteral("Blue Bowl"), QStringLiteral("粉彩盘"), QStringLiteral("青花瓶")});
    // 粉彩盘 and Blue Bowl both have 0 marks. The sort before left Blue Bowl first, yet the tie goes
    // by tree order, which is not reversed in a descending sort.
    sortBy(QStringLiteral("款识数"), Qt::DescendingOrder,
           {QStringLiteral("青花瓶"), QStringLiteral("粉彩盘"), QStringLiteral("Blue Bowl")});
    sortBy(QStringLiteral("最新估价日期"), Qt::DescendingOrder,
           {QStringLiteral("青花瓶"), QStringLiteral("粉彩盘"), QStringLiteral("Blue Bowl")});
}

TEST_F(RecordColumns, AreEmptyInADatabaseWithoutTheRecordTables) {
    // Dropped before the table is first filled; itemplace, which refers to places by their ID,
    // goes before place.
    runSql(f, "DROP TABLE mark; DROP TABLE valuation; DROP TABLE itemplace; DROP TABLE place;");
    showSubtreeOfPorcelain(f);
    EXPECT_EQ(f.names(),
              (QStringList{QStringLiteral("青花瓶"), QStringLiteral("粉彩盘"), QStringLiteral("Blue Bowl")}));
    // Without its table the count of marks is empty and not 0, so it can be told from an item that
    // has none.
    for (const QString& caption : recordCaptions)
        EXPECT_EQ(f.column(caption), (QStringList{QString(), QString(), QString()})) << caption.toStdString();
    // The ordinary fields are still read in full, so the absent tables cost the rows nothing but
    // the three record columns.
    EXPECT_EQ(f.column(QStringLiteral("藏品年代")),
              (QStringList{QStringLiteral("清"), QStringLiteral("清"), QStringLiteral("明")}));
}

} // namespace
} // namespace koravel::test
