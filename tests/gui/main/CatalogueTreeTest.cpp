// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/gui/main/MainWindowFixture.h"

#include "fuzz/TreeCommandRun.h"
#include "gui/items/ItemEditor.h"
#include "tests/core/store/StoredItem.h"
#include "tests/support/core/Unprivileged.h"
#include "tests/support/gui/Controls.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace koravel::test {
namespace {

// Drives the main window's catalogue tree through mouse, keyboard, buttons and menu actions, then
// checks the nodes, the saved tree.xml and what the window shows. A test builds its own
// MainWindowFixture from catalogue XML, reaches nodes by their path of names below the root, and
// clicks one before acting on it. Where an action opens a modal window, the reply is queued on a
// ModalAnswerer first, the action is fired next, and waitDone is asserted last; that order matters
// because a modal window holds up the test until something answers it. The catalogue text here is
// shared and constant, so a test that needs a variant builds it from a copy.
const QString catalogue = smallCatalogue();

// Item views parent their in-place editors to the viewport, so the search starts there. Hidden
// line edits are skipped, and null comes back when no name is being edited; callers assert on that
// before typing.
QLineEdit* openNameEditor(VirtualStringTree& tree) {
    for (QLineEdit* editor : tree.viewport()->findChildren<QLineEdit*>()) {
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

// Confirms the item editor with the name, then the success message; an unexpected window is
// closed, so that the test goes on to fail rather than wait.
void confirmEditor(ModalAnswerer& answers, const QString& name, int* shownId = nullptr) {
    // This only queues the two replies and returns before any window opens, so it must be called
    // ahead of the click that opens the editor. The name is captured by value for that reason,
    // while shownId is a bare pointer whose target must outlive the caller's waitDone.
    answers
        .then([name, shownId](QWidget* widget) {
            auto* editor = qobject_cast<ItemEditor*>(widget);
            if (editor == nullptr) {
                ADD_FAILURE() << "not the item editor: " << widget->windowTitle().toStdString();
                widget->close();
                return;
            }
            if (shownId != nullptr)
                *shownId = editor->itemId();
            // The same text goes into both fields, so a test can look for one string in the tree,
            // the viewer and the stored record.
            control<QLineEdit>(editor, "eCollName")->setText(name);
            // The number tells the item's record apart in the viewer.
            control<QLineEdit>(editor, "CPBH")->setText(name);
            control<QAbstractButton>(editor, "Modify")->click();
        })
        .answer(QMessageBox::Ok);
}

// A stand-in for tree.xml on disk, so that any save is seen.
const QByteArray untouched("not written since the start");

// Runs the two ways of starting a rename against the two ways of ending it, each on a fresh
// window, so that one case's rename cannot affect the next.
TEST(CatalogueTree, ACommittedRenameIsSavedAndAnAbandonedOneIsNot) {
    struct Case {
        const char* how;
        std::function<void(MainWindowFixture&)> start;
        Qt::Key end;
        bool saved;
    };
    const auto byF2 = [](MainWindowFixture& f) { QTest::keyClick(&f.tree(), Qt::Key_F2); };
    const auto byMenu = [](MainWindowFixture& f) { f.action("asd2")->trigger(); };
    const Case cases[] = {
        {"F2, then Enter", byF2, Qt::Key_Return, true},
        {"the menu, then Enter", byMenu, Qt::Key_Return, true},
        {"F2, then Escape", byF2, Qt::Key_Escape, false},
        {"the menu, then Escape", byMenu, Qt::Key_Escape, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        MainWindowFixture f(catalogue);
        VirtualNode* porcelain = f.node({QStringLiteral("瓷器")});
        f.click(porcelain);
        // Written after the click and before the rename begins, so a difference seen later comes
        // from the rename. Even a save of an unchanged tree would replace these bytes, which
        // comparing with the original XML could miss.
        f.folder().write(QStringLiteral("tree.xml"), untouched);
        c.start(f);
        QLineEdit* editor = openNameEditor(f.tree());
        ASSERT_NE(editor, nullptr);
        editor->setText(QStringLiteral("陶瓷"));
        QTest::keyClick(editor, c.end);
        MainWindowFixture::settle();
        if (c.saved) {
            EXPECT_EQ(f.data(porcelain)->Name, QStringLiteral("陶瓷"));
            // The expected file is the starting text with the one name swapped, behind the XML
            // declaration that the starting text lacks. The replacement works on a copy, since
            // QString::replace edits in place and the shared text is const.
            EXPECT_EQ(f.treeFile(),
                      QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>") +
                          QString(catalogue).replace(QStringLiteral("瓷器"), QStringLiteral("陶瓷")));
        } else {
            EXPECT_EQ(f.data(porcelain)->Name, QStringLiteral("瓷器"));
            EXPECT_EQ(f.savedTree(), untouched);
        }
    }
}

// Takes write permission off the folder, renames a category, and expects one message, an untouched
// file and the new name still in memory.
TEST(CatalogueTree, ARenameThatCannotBeSavedSaysSoAndLeavesTheFileWhole) {
    MainWindowFixture f(catalogue);
    const QByteArray before = f.savedTree();
    VirtualNode* porcelain = f.node({QStringLiteral("瓷器")});
    f.click(porcelain);
    const QByteArray folder = QFile::encodeName(f.folder().path());
    // Mode 0555 lets the folder be read and entered but lets no entry be created, renamed or
    // removed in it. Root ignores these bits, so the rename has to run under the Unprivileged
    // guard below.
    ASSERT_EQ(chmod(folder.constData(), 0555), 0);
    // The database made for the test belongs to root alone; the user it plays must be able to
    // read it, as the owner of a collection can, so that only the save fails.
    ASSERT_EQ(chmod(QFile::encodeName(f.databasePath()).constData(), 0644), 0);
    {
        Unprivileged asUser;
        f.action("asd2")->trigger();
        QLineEdit* editor = openNameEditor(f.tree());
        ASSERT_NE(editor, nullptr);
        editor->setText(QStringLiteral("陶瓷"));
        // Queued before Enter is pressed, because the failed save puts up a message that waits for
        // OK.
        ModalAnswerer answers;
        answers.answer(QMessageBox::Ok);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(answers.waitDone());
        // The count is asserted first because calling first() on an empty list is not allowed.
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts().first().startsWith(QStringLiteral("无法保存")))
            << answers.texts().first().toStdString();
    }
    // Write permission is given back once the guard's scope has ended, as only a folder's owner or
    // root may change its mode.
    chmod(folder.constData(), 0755);
    EXPECT_EQ(f.savedTree(), before);
    // The new name stays in the catalogue and reaches the file with the next save that works.
    EXPECT_EQ(f.data(porcelain)->Name, QStringLiteral("陶瓷"));
}

TEST(CatalogueTree, NodesAfterTheRootGiveItNoSecondNodeThatCouldGoStale) {
    // A comment and a processing instruction are legal XML after the root element, so the document
    // has three top-level nodes while the tree must show a single root.
    MainWindowFixture f(catalogue + QStringLiteral("<!--备注--><?note x?>"));
    StoredItem::run(f.databasePath(), {QStringLiteral("insert into collinfo (CPBH) values ('FC-1')"),
                                       QStringLiteral("insert into collinfo (CPBH) values ('TJ-1')")});
    EXPECT_EQ(f.tree().rootNodeCount(), 1);
    f.click(f.node({QStringLiteral("铜镜")}));
    {
        ModalAnswerer answers;
        answers.answer(QMessageBox::Yes);
        f.button("colldelete")->click();
        ASSERT_TRUE(answers.waitDone());
    }
    // The edit follows a deletion on purpose of the check: the tree and the catalogue must still
    // agree after one node has gone and another has been renamed.
    f.click(f.node({QStringLiteral("瓷器"), QStringLiteral("粉彩盘")}));
    {
        ModalAnswerer answers;
        confirmEditor(answers, QStringLiteral("粉彩花鸟盘"));
        f.button("collEdit")->click();
        ASSERT_TRUE(answers.waitDone());
    }
    EXPECT_EQ(fuzz::mirrorProblems(f.tree(), f.window().catalogue()), QStringList());
    // The deleted item is gone, the edited one keeps its ID of 1 under the new name, and the
    // comment and instruction still follow the root.
    EXPECT_EQ(f.treeFile(),
              QStringLiteral(
                  "<?xml version=\"1.0\" encoding=\"gb2312\"?><CollFload Name=\"藏品目录\">"
                  "<CollFload Name=\"瓷器\"><CollFload Name=\"青花\"/><Coll Name=\"粉彩花鸟盘\" ID=\"1\"/>"
                  "</CollFload></CollFload><!--备注--><?note x?>"));
}

// How the tree gains keyboard focus without a click: by Tab, when a menu closes, when the window
// comes back to the front.
TEST(CatalogueTree, GainingKeyboardFocusFocusesNoNode) {
    for (const Qt::FocusReason reason : {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::PopupFocusReason,
                                         Qt::ActiveWindowFocusReason, Qt::OtherFocusReason}) {
        SCOPED_TRACE(reason);
        MainWindowFixture f(catalogue);
        ASSERT_EQ(f.tree().focusedNode(), nullptr);
        // The event is sent directly so that the focus reason can be chosen; real focus changes
        // would depend on the window system.
        QFocusEvent focusIn(QEvent::FocusIn, reason);
        QApplication::sendEvent(&f.tree(), &focusIn);
        MainWindowFixture::settle();
        EXPECT_EQ(f.tree().focusedNode(), nullptr);

        ModalAnswerer answers;
        QString shown;
        // If something other than a message box appears, its title is recorded instead, so the
        // comparison below fails showing what came up.
        answers.then([&shown](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            shown = box != nullptr ? box->text() : widget->windowTitle();
            widget->close();
        });
        f.button("RzBitBtn2")->click();
        ASSERT_TRUE(answers.waitDone());
        // The button needs a focused category, so this prompt to choose one confirms from the
        // user's side that none was focused.
        EXPECT_EQ(shown, QStringLiteral("请选择一个分类"));
    }
}

// Covers a click on a node that is already selected but not focused. The selection does not change
// on such a click, so code reacting to selection changes alone would never show the item.
TEST(CatalogueTree, ClickingTheItemJustAddedFocusesAndShowsIt) {
    MainWindowFixture f(catalogue);
    VirtualNode* porcelain = f.node({QStringLiteral("瓷器")});
    f.click(porcelain);
    int addedId = 0;
    {
        ModalAnswerer answers;
        confirmEditor(answers, QStringLiteral("青花碗"), &addedId);
        f.button("RzBitBtn2")->click();
        ASSERT_TRUE(answers.waitDone());
    }
    VirtualNode* added = porcelain->lastChild();
    ASSERT_EQ(f.tree().selectedNode(), added);
    // Adding moves the selection to the new item but leaves the focus on its category, which is
    // why the viewer is still hidden.
    ASSERT_EQ(f.tree().focusedNode(), porcelain);
    EXPECT_FALSE(f.viewer().isVisible());

    f.click(added);
    EXPECT_EQ(f.tree().focusedNode(), added);
    EXPECT_TRUE(f.viewer().isVisible());
    EXPECT_EQ(control<QLineEdit>(&f.viewer(), "eCollName")->text(), QStringLiteral("青花碗"));
    EXPECT_EQ(control<QLineEdit>(&f.viewer(), "CPBH")->text(), QStringLiteral("青花碗"));
    // The ID noted while the editor was open leads to the stored record, so the check covers the
    // database as well as the widgets.
    EXPECT_EQ(f.store().readItem(addedId)->CPBH, QStringLiteral("青花碗"));
    EXPECT_TRUE(f.button("collEdit")->isEnabled());
    EXPECT_TRUE(f.button("colldelete")->isEnabled());
    EXPECT_FALSE(f.button("deletefload")->isEnabled());

    // Ctrl held, a click still leaves its node selected.
    const QModelIndex index = f.tree().indexOfNode(added);
    // Ctrl+click commonly toggles selection in Qt views, and the node is already selected, so a
    // plain toggle would clear it here.
    QTest::mouseClick(f.tree().viewport(), Qt::LeftButton, Qt::ControlModifier,
                      f.tree().visualRect(index).center());
    MainWindowFixture::settle();
    EXPECT_EQ(f.tree().selectedNode(), added);
    EXPECT_EQ(f.tree().focusedNode(), added);

    ModalAnswerer answers;
    QString editing;
    // The editor is closed without confirming, as the name it opened with is all that is needed.
    // Any other window leaves the string empty and fails the comparison.
    answers.then([&editing](QWidget* widget) {
        if (auto* editor = qobject_cast<ItemEditor*>(widget))
            editing = control<QLineEdit>(editor, "eCollName")->text();
        widget->close();
    });
    f.button("collEdit")->click();
    ASSERT_TRUE(answers.waitDone());
    EXPECT_EQ(editing, QStringLiteral("青花碗"));
}

// The number of categories open from the node down the first child of each.
int openDepth(VirtualStringTree& tree, VirtualNode* node) {
    int depth = 0;
    // Stops at the first closed node or at the end of the chain. With the root and its first child
    // open and the grandchild closed, the result is 2; a closed start node gives 0.
    for (; node != nullptr && tree.isExpanded(node); node = node->firstChild())
        ++depth;
    return depth;
}

TEST(CatalogueTree, ExpandAllOnADeepCatalogueStopsAndSaysSo) {
    constexpr int depth = 30'000;
    // All the opening tags come before all the closing ones, which nests each category inside the
    // one before it. The depth must stay above expandAllLimit, or the expansion would finish
    // without being cut short.
    MainWindowFixture f(QStringLiteral("<CollFload Name=\"层\">").repeated(depth) +
                        QStringLiteral("</CollFload>").repeated(depth));
    f.click(f.node({}));
    QTest::keyClick(&f.tree(), Qt::Key_Asterisk);
    MainWindowFixture::settle();
    // Rendering the window makes the tree paint while it is open this deep.
    f.window().grab();
    // Each category here shows one node when it opens.
    EXPECT_EQ(openDepth(f.tree(), f.tree().rootNode(0)), VirtualStringTree::expandAllLimit);
    EXPECT_EQ(f.control<QStatusBar>("StatusBar1")->currentMessage(),
              QStringLiteral("分类太多，只展开了前 %1 个节点；其余的请逐个展开")
                  .arg(VirtualStringTree::expandAllLimit));
}

// The node reached by names among the nodes made so far; expands nothing itself.
VirtualNode* madeNode(MainWindowFixture& f, const QStringList& path) {
    // An empty path gives the root. Among siblings with the same name the first wins, and a
    // missing name at any level gives null.
    VirtualNode* node = f.tree().rootNode(0);
    for (const QString& name : path) {
        VirtualNode* next = nullptr;
        for (int i = 0; i < node->childCount() && next == nullptr; ++i)
            if (f.data(node->child(i))->Name == name)
                next = node->child(i);
        if (next == nullptr)
            return nullptr;
        node = next;
    }
    return node;
}

TEST(CatalogueTree, ExpandAllOpensEveryCategoryBelowTheFocusedOne) {
    // 甲 holds a chain, 乙 then 丙, and a second branch, 戊, so a walk that followed first children
    // alone would be caught. 庚 is a sibling of 甲 and must stay closed.
    MainWindowFixture f(
        QStringLiteral("<CollFload Name=\"根\"><CollFload Name=\"甲\"><CollFload Name=\"乙\">"
                       "<CollFload Name=\"丙\"><Coll Name=\"丁\" ID=\"1\"/></CollFload></CollFload>"
                       "<CollFload Name=\"戊\"><Coll Name=\"己\" ID=\"2\"/></CollFload></CollFload>"
                       "<CollFload Name=\"庚\"><Coll Name=\"辛\" ID=\"3\"/></CollFload></CollFload>"));
    f.click(f.node({QStringLiteral("甲")}));
    QTest::keyClick(&f.tree(), Qt::Key_Asterisk);
    MainWindowFixture::settle();
    const QString first = QStringLiteral("甲");
    for (const QStringList& path : {QStringList{first},
                                    {first, QStringLiteral("乙")},
                                    {first, QStringLiteral("乙"), QStringLiteral("丙")},
                                    {first, QStringLiteral("戊")}}) {
        SCOPED_TRACE(path.join(u'/').toStdString());
        // Looked up without expanding anything, so an open node here was opened by the key press
        // and not by the search.
        VirtualNode* node = madeNode(f, path);
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(f.tree().isExpanded(node));
    }
    EXPECT_FALSE(f.tree().isExpanded(madeNode(f, {QStringLiteral("庚")}))) << "not below the focused node";
    // An empty status bar means the limit notice was not shown for a subtree this small.
    EXPECT_TRUE(f.control<QStatusBar>("StatusBar1")->currentMessage().isEmpty());
}

// Qt's own checks of an item model, over the catalogue's tree through the commands that change
// its rows: expand-all, a category added and named, an item added and one removed, a category
// deleted. A broken rule ends the test program.
TEST(CatalogueTree, TheTreeModelKeepsQtsRulesForItemModels) {
    MainWindowFixture f(QStringLiteral("<CollFload Name=\"根\"><CollFload Name=\"甲\"><CollFload Name=\"乙\">"
                                       "<Coll Name=\"丁\" ID=\"1\"/></CollFload></CollFload>"
                                       "<CollFload Name=\"庚\"><Coll Name=\"辛\" ID=\"3\"/></CollFload>"
                                       "<Coll Name=\"壬\" ID=\"4\"/></CollFload>"));
    // Attached before the first change, so that it sees the row signals of the commands that
    // follow.
    QAbstractItemModelTester tester(f.tree().model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The view fetches what it opens. Fetching itself, the tester would do it from inside its
    // own look at rows just inserted, and take the rows it fetched for a change within a change.
    tester.setUseFetchMore(false);
    f.click(f.node({QStringLiteral("甲")}));
    QTest::keyClick(&f.tree(), Qt::Key_Asterisk);
    MainWindowFixture::settle();
    // The new category goes under 甲, which still has the focus, and its name editor opens at once.
    f.action("N6")->trigger();
    QLineEdit* name = openNameEditor(f.tree());
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("新名"));
    QTest::keyClick(name, Qt::Key_Return);
    MainWindowFixture::settle();
    {
        ModalAnswerer answers;
        confirmEditor(answers, QStringLiteral("癸"));
        f.click(f.node({QStringLiteral("庚")}));
        f.button("RzBitBtn2")->click();
        ASSERT_TRUE(answers.waitDone());
    }
    {
        ModalAnswerer answers;
        answers.answer(QMessageBox::Yes);
        f.click(f.node({QStringLiteral("庚"), QStringLiteral("辛")}));
        f.button("colldelete")->click();
        ASSERT_TRUE(answers.waitDone());
    }
    {
        ModalAnswerer answers;
        answers.answer(QMessageBox::Yes);
        // 甲 is deleted while open and with 乙 and the newly named category inside, so a whole
        // subtree of rows leaves the model in one command.
        f.click(f.node({QStringLiteral("甲")}));
        f.button("deletefload")->click();
        ASSERT_TRUE(answers.waitDone());
    }
    MainWindowFixture::settle();
    // 新名 went with 甲, leaving 庚 and the item 壬 at the top; 庚 has gained 癸 and lost 辛.
    EXPECT_EQ(f.childNames(f.node({})), QStringList({QStringLiteral("庚"), QStringLiteral("壬")}));
    EXPECT_NE(f.node({QStringLiteral("庚"), QStringLiteral("癸")}), nullptr);
    EXPECT_EQ(f.childNames(f.node({QStringLiteral("庚")})), QStringList{QStringLiteral("癸")});
}

} // namespace
} // namespace koravel::test
