// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/gui/main/MainWindowFixture.h"

#include "gui/items/ItemEditor.h"
#include "tests/core/store/StoredItem.h"
#include "tests/support/gui/Controls.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace koravel::test {
namespace {

// Drives the main window's commands for adding, editing and removing items, and checks each
// outcome in three places: the tree's nodes, the saved tree.xml and the rows of Database.dat. Each
// test queues its replies in a ModalAnswerer first and then triggers a button or menu action,
// because the windows to be answered appear as a result of that trigger; waitDone then confirms
// that the replies were used. Commands act on the focused node, so a test clicks a node, or clears
// the focus, before it triggers anything.
const QString catalogue = smallCatalogue();

// The item editor's control of that name.
template <typename Control> Control* editorControl(QWidget* editor, const char* name) {
    return control<Control>(editor, name);
}

// A main window whose catalogue names two items with records (and one picture) in Database.dat.
struct Collection {
    // The window starts first, since the fixture makes the new Database.dat that these inserts
    // need. The row ids follow the order of insertion: FC-1 becomes 1 and TJ-1 becomes 2, which
    // are the IDs that the catalogue gives to 粉彩盘 and 铜镜. Swapping the inserts would pair each
    // item with the other's record.
    Collection() : f(catalogue) {
        StoredItem::run(f.databasePath(),
                        {QStringLiteral("insert into collinfo (CPBH, BZ) values ('FC-1', '盘')"),
                         QStringLiteral("insert into collinfo (CPBH, BZ) values ('TJ-1', '镜')"),
                         QStringLiteral("insert into pic (collid, FileName) values (1, 'p.jpg')")});
    }
    QString path() const { return f.databasePath(); }
    QByteArray treeBytes() { return f.savedTree(); }
    // tree.xml without its declaration.
    QString body() const { return f.treeFile().section(QStringLiteral("?>"), 1); }
    // A null node gives an empty name, so a missing selection shows up as a failed comparison
    // instead of a crash.
    QString name(VirtualNode* node) { return node == nullptr ? QString() : f.data(node)->Name; }

    MainWindowFixture f;
};

// How the editor was set up when it appeared.
struct Opened {
    QString caption, button, name;
    int id = 0;
};

// Notes how the editor opened, names the item, gives it a number and confirms, answering the
// success message.
void confirmWithName(ModalAnswerer& answers, const QString& name, Opened& opened) {
    // Only queues the two steps; nothing runs until the caller triggers the command. The first
    // step writes to opened by reference, so that object must live until waitDone has returned,
    // while the name is copied into the step.
    answers
        .then([name, &opened](QWidget* widget) {
            auto* editor = qobject_cast<ItemEditor*>(widget);
            ASSERT_NE(editor, nullptr);
            auto* itemName = editorControl<QLineEdit>(editor, "eCollName");
            auto* confirm = editorControl<QAbstractButton>(editor, "Modify");
            // Read before the fields are changed, so opened.name holds the name that the editor
            // itself proposed and not the one typed on the next line.
            opened = {editor->windowTitle(), confirm->text(), itemName->text(), editor->itemId()};
            itemName->setText(name);
            editorControl<QLineEdit>(editor, "CPBH")->setText(QStringLiteral("NEW-1"));
            confirm->click();
        })
        .answer(QMessageBox::Ok);
}

TEST(ItemEntries, AddingToAFocusedCategoryAppendsTheItemSelectsItAndSaves) {
    Collection c;
    VirtualNode* porcelain = c.f.node({QStringLiteral("瓷器")});
    c.f.click(porcelain);
    ModalAnswerer answers;
    Opened opened;
    confirmWithName(answers, QStringLiteral("青花碗"), opened);
    c.f.button("RzBitBtn2")->click();
    ASSERT_TRUE(answers.waitDone());

    EXPECT_EQ(opened.caption, QStringLiteral("添加藏品信息"));
    EXPECT_EQ(opened.button, QStringLiteral("添    加"));
    EXPECT_EQ(opened.name, QStringLiteral("新增藏品"));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("成功添加藏品信息")});
    // Ids 1 and 2 are taken by the two records of Collection, so the new one is 3. The test stops
    // here on any other id, because the checks below look up row 3 and expect ID 3 in the file.
    ASSERT_EQ(opened.id, 3);
    EXPECT_EQ(StoredItem::fields(c.path(), 3).value(0), QStringLiteral("NEW-1"));
    EXPECT_EQ(
        c.body(),
        QStringLiteral("<CollFload Name=\"藏品目录\">"
                       "<CollFload Name=\"瓷器\"><CollFload Name=\"青花\"/><Coll Name=\"粉彩盘\" ID=\"1\"/>"
                       "<Coll Name=\"青花碗\" ID=\"3\"/></CollFload>"
                       "<Coll Name=\"铜镜\" ID=\"2\"/></CollFload>"));
    // Focus and selection part company here: the category keeps the focus, so a further addition
    // would again go into it, while the selection moves to the new last child.
    EXPECT_EQ(c.f.tree().focusedNode(), porcelain);
    EXPECT_EQ(c.f.tree().selectedNode(), porcelain->lastChild());
    EXPECT_EQ(c.name(c.f.tree().selectedNode()), QStringLiteral("青花碗"));
    EXPECT_EQ(c.f.data(porcelain->lastChild())->ID, 3);
}

// The focused 铜镜 lies directly in the root, so the root is the category that receives the new
// item. The menu action N8 is used here in place of the button, which covers the second way to the
// same command.
TEST(ItemEntries, AddingWithAnItemFocusedPutsTheNewItemLastInItsCategory) {
    Collection c;
    c.f.click(c.f.node({QStringLiteral("铜镜")}));
    ModalAnswerer answers;
    Opened opened;
    confirmWithName(answers, QStringLiteral("铜镜"), opened);
    c.f.action("N8")->trigger();
    ASSERT_TRUE(answers.waitDone());
    VirtualNode* root = c.f.node({});
    // Names are not checked: two items may share one.
    EXPECT_EQ(c.f.childNames(root),
              (QStringList{QStringLiteral("瓷器"), QStringLiteral("铜镜"), QStringLiteral("铜镜")}));
    // Unlike an addition to a focused category, this one leaves no node focused, although the new
    // item is selected.
    EXPECT_EQ(c.f.tree().focusedNode(), nullptr);
    EXPECT_EQ(c.f.tree().selectedNode(), root->lastChild());
    EXPECT_TRUE(c.body().endsWith(
        QStringLiteral("<Coll Name=\"铜镜\" ID=\"2\"/><Coll Name=\"铜镜\" ID=\"3\"/></CollFload>")));
}

TEST(ItemEntries, CancellingAnAdditionLeavesTheCatalogueAndTheDatabaseAsTheyWere) {
    Collection c;
    c.f.click(c.f.node({QStringLiteral("瓷器")}));
    const QByteArray before = c.treeBytes();
    ModalAnswerer answers;
    int shownId = 0;
    answers.then([&](QWidget* widget) {
        shownId = qobject_cast<ItemEditor*>(widget)->itemId();
        // While the editor is open its id is already in use, so a picture can be attached to it.
        // Adding one here proves that cancelling clears the pictures of that id as well as its
        // record.
        StoredItem::run(
            c.path(),
            {QStringLiteral("insert into pic (collid, FileName) values (%1, 'x.jpg')").arg(shownId)});
        // The name is looked up inside the editor, where it is the button that cancels; the main
        // window has a button of the same name that starts an addition.
        editorControl<QAbstractButton>(widget, "RzBitBtn2")->click();
    });
    c.f.button("RzBitBtn2")->click();
    ASSERT_TRUE(answers.waitDone());
    // With an id of 0 the two checks for zero rows below would pass without proving anything.
    ASSERT_GT(shownId, 0);
    EXPECT_EQ(StoredItem::rows(c.path(), shownId), 0);
    EXPECT_EQ(StoredItem::pictures(c.path(), shownId), 0);
    // Item 1 keeps its picture: cancelling removes by the id of the abandoned item, not every
    // picture.
    EXPECT_EQ(StoredItem::pictures(c.path(), 1), 1);
    EXPECT_EQ(c.treeBytes(), before);
    VirtualNode* porcelain = c.f.node({QStringLiteral("瓷器")});
    // Children exist only once their parent has been expanded, and childNames would otherwise have
    // nothing to list.
    c.f.tree().setExpanded(porcelain, true);
    EXPECT_EQ(c.f.childNames(porcelain), (QStringList{QStringLiteral("青花"), QStringLiteral("粉彩盘")}));
}

TEST(ItemEntries, AddingWithNothingFocusedAsksForACategory) {
    Collection c;
    c.f.tree().selectionModel()->clearCurrentIndex();
    const QByteArray before = c.treeBytes();
    ModalAnswerer answers;
    answers.answer(QMessageBox::Ok);
    c.f.button("RzBitBtn2")->click();
    ASSERT_TRUE(answers.waitDone());
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("请选择一个分类")});
    // 3 is the id that an addition would have taken, so its absence shows that the command stopped
    // before making a record.
    EXPECT_EQ(StoredItem::rows(c.path(), 3), 0);
    EXPECT_EQ(c.treeBytes(), before);
}

TEST(ItemEntries, EditingStoresTheNameAndIdInTheNodeAndTheFile) {
    Collection c;
    VirtualNode* plate = c.f.node({QStringLiteral("瓷器"), QStringLiteral("粉彩盘")});
    c.f.click(plate);
    ModalAnswerer answers;
    Opened opened;
    confirmWithName(answers, QStringLiteral("粉彩花鸟盘"), opened);
    c.f.button("collEdit")->click();
    ASSERT_TRUE(answers.waitDone());
    EXPECT_EQ(opened.caption, QStringLiteral("修改藏品信息"));
    EXPECT_EQ(opened.button, QStringLiteral("修    改"));
    EXPECT_EQ(opened.name, QStringLiteral("粉彩盘"));
    EXPECT_EQ(opened.id, 1);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("成功修改藏品信息")});
    // The node pointer taken before the edit is still used here: an edit changes the node in place
    // and keeps its focus, where an addition makes a new one.
    EXPECT_EQ(c.f.data(plate)->Name, QStringLiteral("粉彩花鸟盘"));
    EXPECT_EQ(c.f.data(plate)->ID, 1);
    EXPECT_EQ(c.f.tree().focusedNode(), plate);
    EXPECT_TRUE(c.body().contains(QStringLiteral("<Coll Name=\"粉彩花鸟盘\" ID=\"1\"/>")));
    EXPECT_EQ(StoredItem::fields(c.path(), 1).value(0), QStringLiteral("NEW-1"));
}

TEST(ItemEntries, EditingAnItemWhoseRowIsGoneCarriesTheNewIdIntoTheCatalogue) {
    Collection c;
    // The catalogue still names ID 2, but its record is gone, so the edit has to start with a new
    // record.
    StoredItem::run(c.path(), {QStringLiteral("delete from collinfo where id=2")});
    VirtualNode* mirror = c.f.node({QStringLiteral("铜镜")});
    c.f.click(mirror);
    ModalAnswerer answers;
    Opened opened;
    // Queued ahead of the editor's steps because the message about damaged data comes before the
    // editor opens; the steps are used strictly in order.
    answers.answer(QMessageBox::Ok);
    confirmWithName(answers, QStringLiteral("铜镜"), opened);
    c.f.action("N7")->trigger();
    ASSERT_TRUE(answers.waitDone());
    EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("抱歉，用户数据受损，请重新添加相关信息；"),
                                            QStringLiteral("成功修改藏品信息")}));
    // The highest id left in the table is 1, yet the new record gets 3 and not 2: the id of a
    // deleted record is not given out again. The node and tree.xml must both take over the 3, or
    // the item would go on pointing at a missing record.
    EXPECT_EQ(opened.id, 3);
    EXPECT_EQ(c.f.data(mirror)->ID, 3);
    EXPECT_TRUE(c.body().contains(QStringLiteral("<Coll Name=\"铜镜\" ID=\"3\"/>")));
}

TEST(ItemEntries, RemovingAnItemOnlyOnYesAndOnlyFromTheCatalogue) {
    Collection c;
    c.f.click(c.f.node({QStringLiteral("瓷器"), QStringLiteral("粉彩盘")}));
    const QByteArray before = c.treeBytes();
    {
        ModalAnswerer answers;
        answers.answer(QMessageBox::No);
        c.f.button("colldelete")->click();
        ASSERT_TRUE(answers.waitDone());
        EXPECT_EQ(answers.texts(),
                  QStringList{QStringLiteral("您确认要删除该藏品吗?\n藏品：粉彩盘（藏品目录/瓷器）\n"
                                             "藏品会移到回收站（查看 › 回收站），可以从那里恢复到目录中。")});
        EXPECT_EQ(c.treeBytes(), before);
        // The answer No also keeps the focus, and the second half relies on it: its menu action
        // removes the focused item without another click.
        EXPECT_NE(c.f.tree().focusedNode(), nullptr);
    }
    {
        ModalAnswerer answers;
        answers.answer(QMessageBox::Yes);
        c.f.action("asd1")->trigger();
        ASSERT_TRUE(answers.waitDone());
    }
    EXPECT_EQ(c.f.childNames(c.f.node({QStringLiteral("瓷器")})), QStringList{QStringLiteral("青花")});
    EXPECT_EQ(c.f.tree().focusedNode(), nullptr);
    EXPECT_FALSE(c.body().contains(QStringLiteral("粉彩盘")));
    // Only the catalogue entry goes. The record and its picture stay in Database.dat, which is
    // what makes the promised return from the recycle bin possible.
    EXPECT_EQ(StoredItem::rows(c.path(), 1), 1);
    EXPECT_EQ(StoredItem::pictures(c.path(), 1), 1);
}

TEST(ItemEntries, EditAndRemoveDoNothingOnACategory) {
    Collection c;
    c.f.click(c.f.node({QStringLiteral("瓷器")}));
    const QByteArray before = c.treeBytes();
    ModalAnswerer answers;
    answers.answer(QMessageBox::Yes);
    c.f.action("N7")->trigger();
    c.f.action("asd1")->trigger();
    // This wait is meant to run out. The queued Yes is there so that a question appearing by
    // mistake would be answered and reported by done(), instead of blocking the test.
    answers.waitDone(200);
    EXPECT_FALSE(answers.done());
    EXPECT_EQ(c.treeBytes(), before);
}

// The name strip limits typing to 100 characters; a longer name from the file is neither cut in
// the editor nor in the file when the item is saved without a change to it.
TEST(ItemEntries, EditingKeepsALongNameWhole) {
    // 150 characters plus a space and one more make 152, well past the limit of 100 for typing.
    const QString name = QString(150, QChar(0x9752)) + QStringLiteral(" 花");
    const QString item = QStringLiteral("<Coll Name=\"%1\" ID=\"1\"/>").arg(name);
    MainWindowFixture f(QStringLiteral("<CollFload Name=\"藏品目录\">%1</CollFload>").arg(item));
    // The first record of a new database gets id 1, the ID written in the catalogue, so the editor
    // opens without the message about damaged data.
    StoredItem::run(f.databasePath(), {QStringLiteral("insert into collinfo (CPBH) values ('Q-1')")});
    VirtualNode* node = f.node({name});
    ASSERT_NE(node, nullptr);
    f.click(node);
    ModalAnswerer answers;
    QString shown;
    answers
        .then([&shown](QWidget* widget) {
            // The name is only read, never set, so whatever is saved is what the editor kept from
            // loading it.
            shown = editorControl<QLineEdit>(widget, "eCollName")->text();
            editorControl<QAbstractButton>(widget, "Modify")->click();
        })
        .answer(QMessageBox::Ok);
    f.button("collEdit")->click();
    ASSERT_TRUE(answers.waitDone());
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("成功修改藏品信息")});
    EXPECT_EQ(shown, name);
    EXPECT_EQ(f.data(node)->Name, name);
    EXPECT_TRUE(f.treeFile().contains(item));
}

} // namespace
} // namespace koravel::test
