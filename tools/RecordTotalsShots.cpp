// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/RecordTotalsShots.h"

#include "app/Session.h"
#include "core/database/SqliteCalls.h"
#include "core/store/CollectionDatabase.h"
#include "core/store/CollectionStore.h"
#include "core/text/Gbk.h"
#include "gui/find/ItemTablePane.h"
#include "gui/tree/VirtualStringTree.h"
#include "tools/BlankLogin.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>

namespace koravel {
namespace {

// Builds a sample collection of six items in a temporary folder, opens a session on it and saves
// pictures of the main window and of two views of the summary window. The items go into the
// database first, then the records that refer to them by id, then the tree that names them. The
// windows are driven through their own actions, buttons and menus, found by object name or type,
// with events processed before each picture so that it shows the finished state.
void save(QWidget& widget, const QString& path) {
    widget.grab().save(path);
}

// Keeps handling events until the time is up instead of sleeping, so timers, queued calls and
// repaints go on meanwhile. The 20 bounds a single pass in milliseconds, so the wait can run
// slightly over.
void settleFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Places, marks and valuations of six items over some years, as a collector records them.
const char* const recordsSql =
    "INSERT INTO place (ID, parent, seq, name) VALUES (1, NULL, 0, '书房'), (2, 1, 0, '柜一'), "
    "(3, 1, 1, '博古架'), (4, NULL, 1, '库房'), (5, 4, 0, '保险柜');"
    "INSERT INTO itemplace (collid, placeid) VALUES (1, 2), (2, 2), (3, 3), (4, 5), (5, 5);"
    "INSERT INTO mark (collid, seq, text) VALUES (1, 0, '大明宣德年制'), (1, 1, '珍玩'), (2, 0, "
    "'大清乾隆年制'), "
    "(4, 0, '长宜子孙');"
    "INSERT INTO valuation (collid, seq, date, low, high) VALUES "
    "(1, 0, '2016-04-10', 60000, 80000), (1, 1, '2019-10-01', 90000, 120000), (1, 2, '2023-05-20', 150000, "
    "NULL), "
    "(2, 0, '2017-06-01', 20000, 25000), (2, 1, '2022-03-15', 30000, 38000), "
    "(3, 0, '2018-09-09', 8000, 12000), (4, 0, '2019-10-01', 40000, 50000), (4, 1, '2021-12-01', 35000, "
    "42000), "
    "(5, 0, '2020-08-08', 5000, 6000), (6, 0, '2024-02-02', 18000, 22000);";

// The record script and the tree both name items by the ids 1 to 6, so this relies on a new
// database that numbers its placeholder items from 1 in the order they are added.
void makeCollection(const QString& folder) {
    const QString database = QDir(folder).filePath(QStringLiteral("Database.dat"));
    CollectionDatabase::createIfMissing(database);
    {
        // The inner block ends the store's life before the database is opened again below for the
        // scripts.
        CollectionStore store(database);
        // Costs and eras run in step: the item at index 0 gets id 1, 45000 and 明, the one at index
        // 5 gets id 6, 15000 and 宋. The loop's bound must match both lengths.
        const double costs[] = {45000, 12000, 6000, 30000, 3500, 15000};
        const char* const eras[] = {"明", "清", "清", "汉", "民国", "宋"};
        for (int at = 0; at < 6; ++at) {
            ItemRecord record;
            record.CPSL = 1;
            record.CPND = QString::fromUtf8(eras[at]);
            record.GMJG = costs[at];
            store.writeItem(store.addPlaceholderItem(), record);
        }
    }
    const SqliteDatabase db = sqlite::openExisting(database);
    // These rows must be in before the update below reads them. Item 1's newest valuation, of
    // 2023-05-20, has no high value, so its SZJG becomes the low one, 150000; item 4 gets 42000
    // from 2021-12-01, although its valuation of 2019 was higher.
    sqlite::runScript(db.get(), QString::fromUtf8(recordsSql), QStringLiteral("screenshots"));
    // The market values as the valuations wrote them.
    sqlite::runScript(db.get(),
                      QStringLiteral("UPDATE collinfo SET SZJG = (SELECT coalesce(high, low) FROM valuation "
                                     "WHERE collid = collinfo.ID ORDER BY date DESC, seq DESC LIMIT 1)"),
                      QStringLiteral("screenshots"));
    QFile tree(QDir(folder).filePath(QStringLiteral("tree.xml")));
    tree.open(QIODevice::WriteOnly);
    // The bytes are encoded to agree with the encoding the XML declares; UTF-8 here would
    // contradict it and garble the names.
    tree.write(Gbk::encode(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?><CollFload Name=\"藏品目录\">"
                       "<CollFload Name=\"瓷器\"><Coll Name=\"青花缠枝莲纹碗\" ID=\"1\"/><Coll "
                       "Name=\"粉彩花鸟盘\" ID=\"2\"/>"
                       "<Coll Name=\"青花山水笔筒\" ID=\"3\"/></CollFload>"
                       "<CollFload Name=\"青铜器\"><Coll Name=\"铜镜\" ID=\"4\"/></CollFload>"
                       "<Coll Name=\"紫砂壶\" ID=\"5\"/><Coll Name=\"影青刻花碗\" ID=\"6\"/></CollFload>")));
}

// Shows the columns of the records, and hides most of the twelve fields to leave room for them,
// as a user does from the header's menu; or puts the columns back as they were.
void chooseRecordColumns(ItemTablePane& pane, bool shown) {
    const QStringList records{QStringLiteral("存放位置"), QStringLiteral("款识数"),
                              QStringLiteral("最新估价日期")};
    // Columns in this list are skipped in both directions, so their state is never touched; a
    // column in neither list is hidden when the record columns are shown.
    const QStringList kept{QStringLiteral("藏品名称"), QStringLiteral("分类"), QStringLiteral("藏品年代"),
                           QStringLiteral("购买价格"), QStringLiteral("市值价格")};
    QMenu* menu = pane.columnMenu();
    // The menu is never opened here, so the signal is sent by hand to let whatever is connected to
    // it run before the actions are read.
    emit menu->aboutToShow();
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || kept.contains(action->text()))
            continue;
        // With shown true, 款识数 is checked (true == true) and a field in neither list unchecked
        // (false == true); with shown false both results turn round.
        action->setChecked(records.contains(action->text()) == shown);
    }
}

} // namespace

void saveRecordTotalsWindows(const QDir& out) {
    QTemporaryDir folder;
    makeCollection(folder.path());
    Session session({.treePath = QDir(folder.path()).filePath(QStringLiteral("tree.xml")),
                     .databasePath = QDir(folder.path()).filePath(QStringLiteral("Database.dat"))});
    MainWindow& window = showPastBlankLogin(session);
    window.resize(1240, 520);
    QApplication::processEvents();

    auto& tree = *window.findChild<VirtualStringTree*>(QStringLiteral("CollTree"));
    // Items 5 and 6 lie directly under the root and 1 to 4 in its two subcategories, so the root
    // is selected and the button for subcategories clicked to bring in all six.
    tree.selectionModel()->setCurrentIndex(tree.indexOfNode(tree.rootNode(0)),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    window.findChild<QAbstractButton*>(QStringLiteral("IncludeSubcategories"))->click();
    auto& pane = *window.findChild<ItemTablePane*>();
    chooseRecordColumns(pane, true);
    settleFor(1500);
    save(window, out.filePath(QStringLiteral("main-window-record-columns.png")));

    window.findChild<QAction*>(QStringLiteral("actionSummary"))->trigger();
    settleFor(300);
    auto* summary = window.findChild<QWidget*>(QStringLiteral("fsummary"));
    // The text must match an entry exactly: in a combo box that is not editable, any other text
    // leaves the choice as it was.
    summary->findChild<QComboBox*>(QStringLiteral("Breakdown"))->setCurrentText(QStringLiteral("按存放位置"));
    QApplication::processEvents();
    save(*summary, out.filePath(QStringLiteral("summary-window-locations.png")));
    summary->findChild<QTabWidget*>(QStringLiteral("Charts"))->setCurrentIndex(1);
    QApplication::processEvents();
    save(*summary, out.filePath(QStringLiteral("summary-window-valuations.png")));
    summary->hide();
    // The user's settings keep the columns as they were before.
    chooseRecordColumns(pane, false);
    window.hide();
}

} // namespace koravel
