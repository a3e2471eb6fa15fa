// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/gui/main/MainWindowFixture.h"

#include "core/store/CollectionStore.h"
#include "tests/core/store/StoredItem.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QStatusBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace koravel::test {
namespace {

// 藏品目录 > 瓷器 > (青花 > 青花碗, 粉彩盘), 铜器, 铜镜.
const QString deeper = QStringLiteral(
    "<CollFload Name=\"藏品目录\">"
    "<CollFload Name=\"瓷器\"><CollFload Name=\"青花\"><Coll Name=\"青花碗\" ID=\"3\"/></CollFload>"
    "<Coll Name=\"粉彩盘\" ID=\"1\"/></CollFload>"
    "<CollFload Name=\"铜器\"/>"
    "<Coll Name=\"铜镜\" ID=\"2\"/>"
    "</CollFload>");

// Gives the tree file's text from just after the first "?>", so the expected strings below start
// at the root element. The comparison is exact, white space and attribute order included. A text
// without "?>" would give an empty string.
QString body(MainWindowFixture& f) {
    return f.treeFile().section(QStringLiteral("?>"), 1);
}

// Drops a node as the tree's drag and drop does, once the view allows the place.
bool drop(MainWindowFixture& f, const QStringList& node, const QStringList& target, MovePlace place) {
    // Paths list the names from below the root downwards, and an empty list stands for the root
    // itself. Both nodes are looked up before the move, while their paths still hold.
    VirtualNode* dragged = f.node(node);
    VirtualNode* over = f.node(target);
    // A false result means OnDragDrop was never called, so the tests of refused moves check the
    // answer of OnDragOver alone.
    if (!f.tree().OnDragOver(dragged, over, place))
        return false;
    f.tree().OnDragDrop(dragged, over, place);
    return true;
}

// 瓷器 and 铜器 stand directly under the root, while 青花 lies inside 瓷器, so a path to it needs both
// names.
const QString porcelain = QStringLiteral("瓷器");
const QString blue = QStringLiteral("青花");
const QString bronzes = QStringLiteral("铜器");

TEST(TreeMoves, NodesMoveIntoACategoryOrBeforeOrAfterASiblingWithEverythingUnderThem) {
    // The path in node is the one before the move. The expected text is the whole tree, so a case
    // also fails when something other than the dragged node changes place.
    struct Case {
        const char* what;
        QStringList node, target;
        MovePlace place;
        QString expected;
    };
    // Into adds at the end: in the last case 铜镜 lands behind 青花碗, which was there already. Before
    // and After take the target's parent as the new parent, which is how 粉彩盘 leaves 瓷器 for the
    // root in the second case.
    const Case cases[] = {
        {"a category with its items into another",
         {porcelain, blue},
         {bronzes},
         MovePlace::Into,
         QStringLiteral("<CollFload Name=\"藏品目录\"><CollFload Name=\"瓷器\"><Coll Name=\"粉彩盘\" "
                        "ID=\"1\"/></CollFload>"
                        "<CollFload Name=\"铜器\"><CollFload Name=\"青花\"><Coll Name=\"青花碗\" ID=\"3\"/>"
                        "</CollFload></CollFload><Coll Name=\"铜镜\" ID=\"2\"/></CollFload>")},
        {"an item before a category higher up",
         {porcelain, QStringLiteral("粉彩盘")},
         {porcelain},
         MovePlace::Before,
         QStringLiteral(
             "<CollFload Name=\"藏品目录\"><Coll Name=\"粉彩盘\" ID=\"1\"/><CollFload Name=\"瓷器\">"
             "<CollFload Name=\"青花\"><Coll Name=\"青花碗\" ID=\"3\"/></CollFload></CollFload>"
             "<CollFload Name=\"铜器\"/><Coll Name=\"铜镜\" ID=\"2\"/></CollFload>")},
        {"an item after a later sibling",
         {porcelain},
         {QStringLiteral("铜镜")},
         MovePlace::After,
         QStringLiteral(
             "<CollFload Name=\"藏品目录\"><CollFload Name=\"铜器\"/><Coll Name=\"铜镜\" ID=\"2\"/>"
             "<CollFload Name=\"瓷器\"><CollFload Name=\"青花\"><Coll Name=\"青花碗\" ID=\"3\"/>"
             "</CollFload><Coll Name=\"粉彩盘\" ID=\"1\"/></CollFload></CollFload>")},
        {"an item into a category deeper down",
         {QStringLiteral("铜镜")},
         {porcelain, blue},
         MovePlace::Into,
         QStringLiteral(
             "<CollFload Name=\"藏品目录\"><CollFload Name=\"瓷器\"><CollFload Name=\"青花\">"
             "<Coll Name=\"青花碗\" ID=\"3\"/><Coll Name=\"铜镜\" ID=\"2\"/></CollFload>"
             "<Coll Name=\"粉彩盘\" ID=\"1\"/></CollFload><CollFload Name=\"铜器\"/></CollFload>")},
    };
    for (const Case& c : cases) {
        // Each case needs a window of its own, because a move changes the tree and the next case's
        // paths and expected text count from the starting one.
        MainWindowFixture f(deeper);
        // Only the name can identify the node afterwards, as its path is out of date: 瓷器 > 青花 has
        // become 铜器 > 青花.
        const QString name = c.node.last();
        ASSERT_TRUE(drop(f, c.node, c.target, c.place)) << c.what;
        EXPECT_EQ(body(f), c.expected) << c.what;
        // The moved node is focused and selected where it went.
        VirtualNode* focused = f.tree().focusedNode();
        ASSERT_NE(focused, nullptr) << c.what;
        EXPECT_EQ(f.data(focused)->Name, name) << c.what;
        EXPECT_EQ(f.tree().selectedNode(), focused) << c.what;
    }
}

TEST(TreeMoves, ACategoryCannotGoIntoItselfOrBelowNorTheRootAnywhere) {
    MainWindowFixture f(deeper);
    // One window serves all the refusals, since none of them may change the tree. The comparison
    // at the end would also catch a drag-over check that altered the file by itself.
    const QString before = f.treeFile();
    EXPECT_FALSE(drop(f, {porcelain}, {porcelain}, MovePlace::Into));
    EXPECT_FALSE(drop(f, {porcelain}, {porcelain, blue}, MovePlace::Into));
    // After 青花碗 means inside 青花, which is itself under 瓷器, so this place is forbidden although the
    // target is an item and the move is not Into.
    EXPECT_FALSE(drop(f, {porcelain}, {porcelain, blue, QStringLiteral("青花碗")}, MovePlace::After));
    EXPECT_FALSE(drop(f, {}, {bronzes}, MovePlace::Into));
    // A place before the root would lie outside the tree, so the root is no target for Before even
    // when the dragged node is an ordinary item.
    EXPECT_FALSE(drop(f, {QStringLiteral("铜镜")}, {}, MovePlace::Before));
    // Into an item: it holds nothing.
    EXPECT_FALSE(drop(f, {bronzes}, {QStringLiteral("铜镜")}, MovePlace::Into));
    EXPECT_EQ(f.treeFile(), before);
}

// The picker offers categories only, not the moved one nor what is under it.
TEST(TreeMoves, MoveToPicksACategoryFromTheCategoriesOnly) {
    MainWindowFixture f(deeper);
    f.click(f.node({porcelain}));
    QStringList offered;
    ModalAnswerer answers;
    // The answer is set up before the action is triggered, because a modal dialog holds up the
    // code that follows trigger() until it is closed.
    answers.then([&](QWidget* widget) {
        auto* list = widget->findChild<QTreeWidget*>(QStringLiteral("CategoryList"));
        ASSERT_NE(list, nullptr);
        QTreeWidgetItem* top = list->topLevelItem(0);
        offered << top->text(0);
        for (int i = 0; i < top->childCount(); ++i)
            offered << top->child(i)->text(0);
        // With 瓷器 left out, the first child is 铜器, and that is where the expected text has the
        // moved category. The offered names are checked separately below.
        list->setCurrentItem(top->child(0));
        qobject_cast<QDialog*>(widget)->accept();
    });
    f.action("actionMoveTo")->trigger();
    ASSERT_TRUE(answers.waitDone());
    EXPECT_EQ(offered, (QStringList{QStringLiteral("藏品目录"), bronzes}));
    EXPECT_EQ(body(f),
              QStringLiteral("<CollFload Name=\"藏品目录\"><CollFload Name=\"铜器\"><CollFload Name=\"瓷器\">"
                             "<CollFload Name=\"青花\"><Coll Name=\"青花碗\" ID=\"3\"/></CollFload>"
                             "<Coll Name=\"粉彩盘\" ID=\"1\"/></CollFload></CollFload>"
                             "<Coll Name=\"铜镜\" ID=\"2\"/></CollFload>"));
}

TEST(TreeMoves, CopyingAnItemMakesARecordWithItsPicturesAfterTheOriginal) {
    MainWindowFixture f(deeper);
    // The rows belong to 粉彩盘 through its ID 1 in the tree: collinfo.ID and pic.collid both carry
    // that number.
    StoredItem::run(
        f.databasePath(),
        {QStringLiteral("insert into collinfo (ID, CPBH, GMJG) values (1, 'FC-1', 880)"),
         QStringLiteral(
             "insert into pic (collid, FileName, exc, pic) values (1, 'p.ico', 'ico', x'00000100')")});
    f.click(f.node({porcelain, QStringLiteral("粉彩盘")}));
    ModalAnswerer unexpected;
    // Copying should open no box. If one does appear, its text goes into the failure message and
    // it is closed, so that the test can go on.
    unexpected.then([](QWidget* widget) {
        ADD_FAILURE() << "a box: "
                      << widget->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text().toStdString();
        widget->close();
    });
    f.action("actionCopyItem")->trigger();
    MainWindowFixture::settle();
    // Here the usual check is turned round: a finished wait would mean that a box had come up and
    // been answered.
    EXPECT_FALSE(unexpected.waitDone(100));
    const QString copied = body(f);
    // The next ID of the database, which has had the one row.
    EXPECT_TRUE(copied.contains(
        QStringLiteral("<Coll Name=\"粉彩盘\" ID=\"1\"/><Coll Name=\"粉彩盘 (副本)\" ID=\"2\"/>")))
        << copied.toStdString();
    const std::optional<ItemRecord> copy = f.store().readItem(2);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->CPBH, QStringLiteral("FC-1"));
    EXPECT_EQ(copy->GMJG, 880);
    const auto pictures = f.store().pictures(2);
    // The count is asserted first because pictures[0] is read next. The bytes are then fetched by
    // the picture's own id, not by the item's.
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(f.store().readPicture(pictures[0].id).data, QByteArray::fromHex("00000100"));
    EXPECT_EQ(f.data(f.tree().focusedNode())->Name, QStringLiteral("粉彩盘 (副本)"));
}

// The copy has the original's 藏品编号; the status bar says so, and nothing holds the user up.
TEST(TreeMoves, CopyingAnItemSaysInTheStatusBarThatTheCopyRepeatsItsNumber) {
    MainWindowFixture f(deeper);
    // The two numbers cover both sides of the rule: one with spaces around it, which the message
    // shows as FC-1 without them, and an empty one, which gives no message.
    StoredItem::run(f.databasePath(), {QStringLiteral("insert into collinfo (ID, CPBH) values (1, ' FC-1 ')"),
                                       QStringLiteral("insert into collinfo (ID, CPBH) values (2, '')")});
    auto* statusBar = f.control<QStatusBar>("StatusBar1");
    // The item without a number is copied first, while the status bar is still empty. After the
    // other copy, a message still showing could not be told from a wrong one.
    f.click(f.node({QStringLiteral("铜镜")}));
    f.action("actionCopyItem")->trigger();
    MainWindowFixture::settle();
    EXPECT_EQ(statusBar->currentMessage(), QString());
    f.click(f.node({porcelain, QStringLiteral("粉彩盘")}));
    f.action("actionCopyItem")->trigger();
    MainWindowFixture::settle();
    EXPECT_EQ(statusBar->currentMessage(),
              QStringLiteral("副本与原件的藏品编号相同（FC-1），请为副本改一个编号"));
}

TEST(TreeMoves, SortingPutsCategoriesFirstInPinyinOrder) {
    // Categories and items are mixed here, and the items start in code point order reversed from
    // the wanted one: 玉 (U+7389), 瓷 (U+74F7) and 笔 (U+7B14) must come out as 笔, 瓷, 玉.
    MainWindowFixture f(QStringLiteral("<CollFload Name=\"藏品目录\">"
                                       "<Coll Name=\"玉璧\" ID=\"1\"/><CollFload Name=\"铜器\"/>"
                                       "<Coll Name=\"瓷瓶\" ID=\"2\"/><CollFload Name=\"白瓷\"/>"
                                       "<Coll Name=\"笔筒\" ID=\"3\"/></CollFload>"));
    // The root is clicked because the sort works on the children of the chosen node.
    f.click(f.node({}));
    f.action("actionSortByName")->trigger();
    MainWindowFixture::settle();
    // 白 bai, 铜 tong; 笔 bi, 瓷 ci, 玉 yu: not the order of their code points.
    EXPECT_EQ(body(f), QStringLiteral(
                           "<CollFload Name=\"藏品目录\"><CollFload Name=\"白瓷\"/><CollFload Name=\"铜器\"/>"
                           "<Coll Name=\"笔筒\" ID=\"3\"/><Coll Name=\"瓷瓶\" ID=\"2\"/>"
                           "<Coll Name=\"玉璧\" ID=\"1\"/></CollFload>"));
    // The nodes in the view are checked as well as the file, since either could be put in order
    // without the other.
    EXPECT_EQ(f.childNames(f.node({})),
              (QStringList{QStringLiteral("白瓷"), QStringLiteral("铜器"), QStringLiteral("笔筒"),
                           QStringLiteral("瓷瓶"), QStringLiteral("玉璧")}));
}

} // namespace
} // namespace koravel::test
