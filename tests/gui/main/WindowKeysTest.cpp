// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/gui/main/MainWindowFixture.h"

#include "gui/items/ItemEditor.h"
#include "gui/main/WindowState.h"
#include "gui/widgets/Splitter.h"
#include "tests/core/store/StoredItem.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace koravel::test {
namespace {

// Drives the main window through synthetic keys, mouse events and direct calls, and checks which
// window comes up, what reaches the tree file and what a saved window state brings back. Each test
// builds its own MainWindowFixture, so nothing carries over between them. Where a modal window is
// expected, the action goes through firstModalOf, which arms its answer before acting and reports
// what it saw. The key tests need the window active and the tree focused before a key is sent.
const QString porcelain = QStringLiteral("瓷器");

// The small catalogue with the records of its two items, so that the editor opens on them.
void storeItems(MainWindowFixture& f) {
    // Only CPBH is given, so the other columns take their defaults. Call this before an action
    // that is to open the editor.
    StoredItem::run(f.databasePath(), {QStringLiteral("insert into collinfo (CPBH) values ('FC-1')"),
                                       QStringLiteral("insert into collinfo (CPBH) values ('TJ-1')")});
}

// The title or text of the first modal window a key brings up, which is then closed.
QString firstModalOf(MainWindowFixture& f, const std::function<void()>& act) {
    // Stays empty if no modal window appears, so the caller's comparison fails along with the
    // waitDone check.
    QString seen;
    ModalAnswerer answers;
    // The answer has to be queued before act(): a modal window may run its own event loop inside
    // act(), which then returns only once the window is closed.
    answers.then([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        // A message box is told by its text, which names the item or category concerned; other
        // windows, such as the editor, by their title.
        seen = box != nullptr ? box->text() : widget->windowTitle();
        // Closed without accepting, so a deletion that was asked about is not confirmed. The case
        // table relies on that: 铜镜 is asked about first and looked up again for the Enter case.
        widget->close();
    });
    act();
    EXPECT_TRUE(answers.waitDone());
    (void)f;
    return seen;
}

TEST(WindowKeys, KeysOnTheTreeRunTheCommandsOfTheFocusedNode) {
    MainWindowFixture f(smallCatalogue());
    storeItems(f);
    f.window().show();
    // Shortcuts go to the active window's focused widget.
    f.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window()));
    // `node` is the path of names below the root, and `what` labels the case in a failure message.
    struct Case {
        const char* what;
        QStringList node;
        QKeySequence key;
        QString seen;
    };
    const Case cases[] = {
        {"Delete on an item",
         {QStringLiteral("铜镜")},
         QKeySequence(Qt::Key_Delete),
         QStringLiteral("您确认要删除该藏品吗?\n藏品：铜镜（藏品目录）\n"
                        "藏品会移到回收站（查看 › 回收站），可以从那里恢复到目录中。")},
        {"Delete on a category",
         {porcelain},
         QKeySequence(Qt::Key_Delete),
         QStringLiteral(
             "删除分类后该分类下所有的藏品已经分类都无法恢复！\n\r您依然确定删除该分类吗?\n"
             "分类：藏品目录/瓷器\n"
             "分类本身不能恢复；其中的 1 件藏品会移到回收站（查看 › 回收站），可以从那里恢复到目录中。")},
        {"Enter on an item",
         {QStringLiteral("铜镜")},
         QKeySequence(Qt::Key_Return),
         ItemEditor::editCaption()},
        {"Ctrl+N", {porcelain}, QKeySequence(Qt::CTRL | Qt::Key_N), ItemEditor::addCaption()},
    };
    for (const Case& c : cases) {
        f.click(f.node(c.node));
        // The modal window of the previous case took the activation, so it is claimed again for
        // each case.
        f.window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window()));
        f.tree().setFocus();
        EXPECT_EQ(firstModalOf(f, [&] { QTest::keySequence(&f.tree(), c.key); }), c.seen) << c.what;
    }
}

TEST(WindowKeys, ADoubleClickOnAnItemOpensTheEditor) {
    MainWindowFixture f(smallCatalogue());
    storeItems(f);
    VirtualNode* mirror = f.node({QStringLiteral("铜镜")});
    f.click(mirror);
    // visualRect answers in viewport coordinates, so the double click below is sent to the
    // viewport and not to the tree itself.
    const QRect row = f.tree().visualRect(f.tree().indexOfNode(mirror));
    EXPECT_EQ(
        firstModalOf(f, [&] { QTest::mouseDClick(f.tree().viewport(), Qt::LeftButton, {}, row.center()); }),
        ItemEditor::editCaption());
}

TEST(WindowKeys, CtrlShiftNAddsACategory) {
    MainWindowFixture f(smallCatalogue());
    f.window().show();
    f.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window()));
    f.click(f.node({}));
    f.tree().setFocus();
    QTest::keySequence(&f.tree(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    // Lets the work the key has set off finish before the tree file is read.
    MainWindowFixture::settle();
    EXPECT_TRUE(f.treeFile().contains(QStringLiteral("<CollFload Name=\"新建分类\"/>")));
}

// What the window keeps comes back: size, splitter and the open categories, by path.
TEST(WindowKeys, TheWindowsStateComesBack) {
    // Two nested categories to open and a sibling, 玉器, that stays closed, so that restoring the
    // right paths can be told from opening everything.
    MainWindowFixture f(
        QStringLiteral("<CollFload Name=\"藏品目录\"><CollFload Name=\"瓷器\"><CollFload Name=\"青花\">"
                       "<Coll Name=\"碗\" ID=\"1\"/></CollFload></CollFload>"
                       "<CollFload Name=\"玉器\"><Coll Name=\"璧\" ID=\"2\"/></CollFload></CollFload>"));
    const QString treePath = f.folder().file(QStringLiteral("tree.xml"));
    auto* splitter = f.control<Splitter>("RzSplitter1");
    f.window().show();
    f.window().resize(1200, 800);
    splitter->setSizes({420, 700});
    VirtualNode* blue = f.node({QStringLiteral("瓷器"), QStringLiteral("青花")});
    f.tree().setExpanded(blue, true);
    // Read back because a splitter fits the requested sizes to its real width: 420 and 700 need
    // not come out as given.
    const QList<int> sizes = splitter->sizes();
    WindowState(treePath).save(f.window(), *splitter, f.tree());

    // Size, splitter and tree are all changed before restoring, so the checks below cannot pass on
    // what was simply left in place.
    f.window().resize(900, 600);
    splitter->setSizes({200, 700});
    f.tree().collapseAll();
    // A fresh object on the same path, so the values come from what save() kept and not from the
    // object that saved them.
    WindowState state(treePath);
    state.restoreFrame(f.window(), *splitter);
    state.restoreOpenCategories(f.tree());
    EXPECT_EQ(f.window().size(), QSize(1200, 800));
    EXPECT_EQ(splitter->sizes(), sizes);
    VirtualNode* root = f.tree().rootNode(0);
    EXPECT_TRUE(f.tree().isExpanded(root));
    // Asserted because child(1) is read below.
    ASSERT_GT(root->childCount(), 1);
    EXPECT_TRUE(f.tree().isExpanded(root->child(0)));
    EXPECT_TRUE(f.tree().isExpanded(root->child(0)->child(0)));
    EXPECT_FALSE(f.tree().isExpanded(root->child(1)));
}

} // namespace
} // namespace koravel::test
