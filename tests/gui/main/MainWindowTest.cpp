// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/gui/main/MainWindowFixture.h"

#include "gui/application/Artwork.h"
#include "gui/widgets/Splitter.h"
#include "tests/support/core/Unprivileged.h"
#include "tests/support/gui/MainLoop.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace koravel::test {
namespace {

// Runs the main window through start-up, selection, changes to categories, deletion, saving and
// closing, and compares the tree's nodes with the bytes of tree.xml. Most tests start from this
// catalogue in a fresh MainWindowFixture; the two about an unreadable tree.xml build the window
// themselves, since they need the faulty file in place and the error box awaited before the window
// is shown. Replies to modal boxes are queued in a ModalAnswerer before the command that raises
// them. A close goes through closeInMainLoop, which tells quitting from staying open.
const QString threeLevels = QStringLiteral(
    "<CollFload Name=\"藏品目录\">"
    "<CollFload Name=\"瓷器\"><CollFload Name=\"青花\"><Coll Name=\"青花碗\" ID=\"7\"/></CollFload>"
    "<Coll Name=\"粉彩盘\" ID=\"3\"/></CollFload>"
    "<CollFload Name=\"空分类\"/>"
    "<Coll Name=\"铜镜\" ID=\"5\"/>"
    "</CollFload>");

struct ButtonStates {
    bool deleteCategory, deleteItem, editItem;
};

// Takes a snapshot of the three buttons that depend on the selected node. It does not follow later
// changes, so it must be called again after each click.
ButtonStates buttons(MainWindowFixture& f) {
    return {f.button("deletefload")->isEnabled(), f.button("colldelete")->isEnabled(),
            f.button("collEdit")->isEnabled()};
}

// QIcon has no comparison of its own, so icons are drawn at one fixed size and compared by their
// pixels.
QImage iconImage(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage();
}

// The picture of the image list's entry that a tree node's decoration shows.
bool showsImage(const QVariant& decoration, int imageIndex) {
    return iconImage(decoration.value<QIcon>()) == iconImage(Artwork::imageList().at(imageIndex));
}

// Item views place their in-place editor inside the viewport, so finding a line edit there means
// that a name is being edited. Null means that no editing is under way.
QLineEdit* openEditor(VirtualStringTree& tree) {
    return tree.viewport()->findChild<QLineEdit*>();
}

// Closes the window as its close button does, inside the program's main loop, until the program
// quits or every answer was given. True when the program quit.
bool closeInMainLoop(MainWindow& window, const ModalAnswerer& answers) {
    // Two conditions are needed because a refused close never ends the program: after the answer
    // No, only the answers running out can stop the loop. The replies must therefore be queued
    // before this call.
    return quitsInMainLoop([&window] { window.close(); }, [&answers] { return answers.done(); });
}

// A key as the user types it: to the widget with the keyboard focus, when that is in the box.
void typeKey(QWidget* box, Qt::Key key) {
    // A box shown on a loaded machine may not have the focus yet; the key goes where a user's
    // would, once it has.
    const auto focusInBox = [box] {
        // Nothing at all may have the focus while windows change, hence the test for null before
        // the widget is used.
        QWidget* focused = QApplication::focusWidget();
        return focused != nullptr && box->isAncestorOf(focused);
    };
    // The failure is recorded without leaving the function, so the key is still sent, to the box
    // itself if need be. Returning here would leave the modal box open with nobody to answer it.
    if (!QTest::qWaitFor(focusInBox, 5000))
        ADD_FAILURE() << "the box never took the focus";
    // Asked again after the wait, since the focus has probably moved while events were being
    // handled.
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focusInBox() ? focused : box, key);
}

// A step for the next modal window: an error box, whose text it records, then OK.
ModalAnswerer::Step errorBox(QString& text) {
    // The string is held by reference and must outlive the step. The text is handed over this way
    // because the answerer's texts() lists only the boxes handled by answer(), not those handled
    // by a step given to then().
    return [&text](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        ASSERT_NE(box, nullptr);
        // A wrong icon is reported but does not end the step, so the box still gets its click and
        // the test can go on.
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    };
}

TEST(MainWindow, FirstStartShowsTheNewRootAndQuittingWithYesCreatesTreeXml) {
    MainWindowFixture f;
    ASSERT_EQ(f.tree().rootNodeCount(), 1);
    VirtualNode* root = f.node({});
    const QModelIndex index = f.tree().indexOfNode(root);
    EXPECT_EQ(index.data(Qt::DisplayRole).toString(), QStringLiteral("藏品目录"));
    EXPECT_TRUE(showsImage(index.data(Qt::DecorationRole), Artwork::OpenFolder));
    EXPECT_FALSE(f.tree().model()->hasChildren(index));
    // The new root exists only in memory so far; merely starting the program must not create the
    // file.
    EXPECT_FALSE(QFile::exists(f.folder().file(QStringLiteral("tree.xml"))));

    ModalAnswerer answers;
    answers.answer(QMessageBox::Yes);
    EXPECT_TRUE(closeInMainLoop(f.window(), answers));
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("您确定退出了吗?")});
    EXPECT_FALSE(f.window().isVisible());
    // Closing saves even though nothing was changed, and that is how the first tree.xml comes to
    // exist. It holds just the root, written as an empty element.
    EXPECT_EQ(f.savedTree(), gbkCatalogue(QStringLiteral("<CollFload Name=\"藏品目录\"/>")));
}

TEST(MainWindow, ExitQuestionKeepsTheWindowOnlyOnNo) {
    {
        MainWindowFixture f(threeLevels);
        const QByteArray before = f.savedTree();
        ModalAnswerer answers;
        answers.answer(QMessageBox::No);
        EXPECT_FALSE(closeInMainLoop(f.window(), answers));
        // Separates a close that was asked and refused from one in which the question never came.
        EXPECT_TRUE(answers.done());
        EXPECT_TRUE(f.window().isVisible());
        EXPECT_EQ(f.savedTree(), before);
    }
    {
        // The box's close button is neither Yes nor No: the program quits, as on Yes.
        MainWindowFixture f(threeLevels);
        ModalAnswerer answers;
        answers.closeBox();
        EXPECT_TRUE(closeInMainLoop(f.window(), answers));
        EXPECT_FALSE(f.window().isVisible());
        // threeLevels carries no declaration, so it is put in front here. Everything after it must
        // come back character for character, which shows that loading and saving lose nothing.
        EXPECT_EQ(f.treeFile(), QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?>") + threeLevels);
    }
}

TEST(MainWindow, ButtonsAndMenuFollowTheKindOfTheSelectedNode) {
    MainWindowFixture f(threeLevels);
    // At the start no node is focused, so the commands that need one are off, while the three add
    // buttons stay on, and the tree has no menu to offer.
    ButtonStates start = buttons(f);
    EXPECT_FALSE(start.deleteCategory || start.deleteItem || start.editItem);
    EXPECT_TRUE(f.button("RzBitBtn2")->isEnabled() && f.button("RzBitBtn1")->isEnabled() &&
                f.button("RzBitBtn3")->isEnabled());
    EXPECT_EQ(f.tree().popupMenu(), nullptr);

    f.click(f.node({QStringLiteral("瓷器")}));
    ButtonStates category = buttons(f);
    EXPECT_TRUE(category.deleteCategory);
    EXPECT_FALSE(category.deleteItem || category.editItem);
    // The same QMenu object is expected, not just one with equal entries: the selection switches
    // the tree between two menus that the window owns.
    EXPECT_EQ(f.tree().popupMenu(), f.control<QMenu>("collfloadpop"));

    f.click(f.node({QStringLiteral("铜镜")}));
    ButtonStates item = buttons(f);
    EXPECT_FALSE(item.deleteCategory);
    EXPECT_TRUE(item.deleteItem && item.editItem);
    EXPECT_EQ(f.tree().popupMenu(), f.control<QMenu>("collpop"));

    // The root is a category like any other here; deleting it is refused by the command.
    f.click(f.node({}));
    EXPECT_TRUE(f.button("deletefload")->isEnabled());
    EXPECT_EQ(f.tree().popupMenu(), f.control<QMenu>("collfloadpop"));
}

TEST(MainWindow, TreeIsLazyAndShowsFolderAndItemImages) {
    MainWindowFixture f(threeLevels);
    VirtualNode* root = f.node({});
    EXPECT_TRUE(f.tree().isExpanded(root));
    EXPECT_EQ(f.childNames(root),
              (QStringList{QStringLiteral("瓷器"), QStringLiteral("空分类"), QStringLiteral("铜镜")}));
    VirtualNode* porcelain = root->child(0);
    // The node has no children yet, but the model reports that it has some, as the check below
    // shows. That answer is what lets the tree offer an expand button before any child node is
    // made.
    EXPECT_EQ(porcelain->childCount(), 0) << "children are made only when their parent is expanded";
    const QModelIndex porcelainIndex = f.tree().indexOfNode(porcelain);
    EXPECT_TRUE(f.tree().model()->hasChildren(porcelainIndex));
    EXPECT_TRUE(showsImage(porcelainIndex.data(Qt::DecorationRole), Artwork::ClosedFolder));
    f.tree().setExpanded(porcelain, true);
    // The index taken before the expansion is still good: new rows were added beneath this node,
    // not before it, and the icon is worked out anew on each request.
    EXPECT_TRUE(showsImage(porcelainIndex.data(Qt::DecorationRole), Artwork::OpenFolder));
    EXPECT_EQ(f.childNames(porcelain), (QStringList{QStringLiteral("青花"), QStringLiteral("粉彩盘")}));

    // Position 2 is the third child, 铜镜. Being an item, it reports no children even though none
    // were ever looked for, and it carries ID 5 from the catalogue.
    const QModelIndex item = f.tree().indexOfNode(root->child(2));
    EXPECT_TRUE(showsImage(item.data(Qt::DecorationRole), Artwork::ItemSheet));
    EXPECT_FALSE(f.tree().model()->hasChildren(item));
    EXPECT_EQ(f.data(root->child(2))->ID, 5);
    EXPECT_EQ(f.data(root->child(2))->NodeKind, ElementKind::Item);
}

TEST(MainWindow, AddCategoryToFocusedCategoryPutsItFirstOpenForNaming) {
    MainWindowFixture f(threeLevels);
    VirtualNode* porcelain = f.node({QStringLiteral("瓷器")});
    // Called for its side effect: reaching 青花 expands 瓷器, so the addition meets a category whose
    // children already exist.
    f.node({QStringLiteral("瓷器"), QStringLiteral("青花")});
    f.click(porcelain);
    f.button("RzBitBtn1")->click();
    // The tree reports changes through queued work; without this the checks below could run before
    // the window has reacted.
    MainWindowFixture::settle();

    EXPECT_EQ(f.childNames(porcelain),
              (QStringList{QStringLiteral("新建分类"), QStringLiteral("青花"), QStringLiteral("粉彩盘")}));
    VirtualNode* added = porcelain->firstChild();
    EXPECT_EQ(f.tree().focusedNode(), added);
    EXPECT_EQ(f.tree().selectedNode(), added);
    // 青花 has moved from position 0 to 1, because the new category was put in front of it.
    EXPECT_FALSE(f.tree().isExpanded(porcelain->child(1))) << "sub-categories come back collapsed";
    EXPECT_TRUE(f.treeFile().contains(
        QStringLiteral("<CollFload Name=\"瓷器\"><CollFload Name=\"新建分类\"/><CollFload Name=\"青花\">")));

    // The typed name reaches the document and, as the rename is committed, the file.
    QLineEdit* editor = openEditor(f.tree());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("斗彩"));
    QTest::keyClick(editor, Qt::Key_Return);
    MainWindowFixture::settle();
    EXPECT_EQ(f.data(added)->Name, QStringLiteral("斗彩"));
    // The name is held twice, in the node's data and in the element that goes into the file. Both
    // must change together, or the tree would show one name and save another.
    EXPECT_EQ(f.data(added)->Element.attribute(QStringLiteral("Name")), QStringLiteral("斗彩"));
    EXPECT_FALSE(f.treeFile().contains(QStringLiteral("新建分类")));
    EXPECT_TRUE(f.treeFile().contains(QStringLiteral("<CollFload Name=\"斗彩\"/>")));
}

TEST(MainWindow, AddCategoryWithAnItemFocusedSelectsWithoutFocusOrEdit) {
    MainWindowFixture f(threeLevels);
    f.click(f.node({QStringLiteral("瓷器"), QStringLiteral("粉彩盘")}));
    f.button("RzBitBtn1")->click();
    MainWindowFixture::settle();
    // Looked up only after the addition, so the test does not depend on a node pointer surviving
    // the rebuilding of the children.
    VirtualNode* porcelain = f.node({QStringLiteral("瓷器")});
    EXPECT_EQ(f.childNames(porcelain).first(), QStringLiteral("新建分类"));
    // With an item focused, the category goes into the item's parent and is selected only. Nothing
    // has the focus, so there is no editor either, in contrast to the test above.
    EXPECT_EQ(f.tree().focusedNode(), nullptr);
    EXPECT_EQ(f.tree().selectedNode(), porcelain->firstChild());
    EXPECT_EQ(openEditor(f.tree()), nullptr);
    EXPECT_TRUE(f.button("deletefload")->isEnabled()) << "the new category's selection was reported";
}

// The root's children are made anew with the category put first among them; those that were open,
// and the open ones inside them, stay open.
TEST(MainWindow, AddCategoryToTheRootKeepsTheOpenCategoriesOpen) {
    MainWindowFixture f(threeLevels);
    // Opens two levels at once: finding 青花 expands 瓷器 on the way, and the call then expands 青花
    // itself.
    f.tree().setExpanded(f.node({QStringLiteral("瓷器"), QStringLiteral("青花")}), true);
    f.click(f.node({}));
    f.button("RzBitBtn1")->click();
    MainWindowFixture::settle();

    VirtualNode* root = f.node({});
    ASSERT_EQ(f.childNames(root), (QStringList{QStringLiteral("新建分类"), QStringLiteral("瓷器"),
                                               QStringLiteral("空分类"), QStringLiteral("铜镜")}));
    // 瓷器 was at position 0 and is now at 1, behind the new category. Its open state has to follow
    // the category and not the position, which is why position 0 is checked to be collapsed at the
    // end.
    EXPECT_TRUE(f.tree().isExpanded(root->child(1)));
    // Stops the test before child(0) is used below, which would fail badly on a category without
    // children.
    ASSERT_GT(root->child(1)->childCount(), 0);
    EXPECT_TRUE(f.tree().isExpanded(root->child(1)->child(0)));
    EXPECT_EQ(f.childNames(root->child(1)->child(0)), QStringList{QStringLiteral("青花碗")});
    EXPECT_FALSE(f.tree().isExpanded(root->child(0)));
}

TEST(MainWindow, RenameInPlaceIsForCategoriesOnly) {
    MainWindowFixture f(threeLevels);
    // Nothing focused: the menu entry does nothing.
    f.action("asd2")->trigger();
    EXPECT_EQ(openEditor(f.tree()), nullptr);

    f.click(f.node({QStringLiteral("铜镜")}));
    f.action("asd2")->trigger();
    // An item is named in the item editor, so the same action must leave it alone here.
    EXPECT_EQ(openEditor(f.tree()), nullptr);

    // The root may be renamed in place, although the delete command refuses it.
    f.click(f.node({}));
    f.action("asd2")->trigger();
    QLineEdit* editor = openEditor(f.tree());
    ASSERT_NE(editor, nullptr);
    editor->setText(QString());
    QTest::keyClick(editor, Qt::Key_Return);
    MainWindowFixture::settle();
    EXPECT_EQ(f.data(f.node({}))->Element.attribute(QStringLiteral("Name")), QString(QLatin1String("")));
}

TEST(MainWindow, DeleteCategoryRefusesTheRootAndAsksFirst) {
    MainWindowFixture f(threeLevels);
    const QByteArray before = f.savedTree();
    // The button is enabled for the root, so the refusal has to come from the command itself, and
    // it comes as a message and not as a question.
    f.click(f.node({}));
    {
        ModalAnswerer answers;
        answers.answer(QMessageBox::Ok);
        f.button("deletefload")->click();
        ASSERT_TRUE(answers.waitDone());
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("抱歉，不可以删除根目录")});
    }
    f.click(f.node({QStringLiteral("瓷器")}));
    {
        ModalAnswerer answers;
        answers.answer(QMessageBox::No);
        f.button("deletefload")->click();
        ASSERT_TRUE(answers.waitDone());
        // The warning, then which category and what becomes of its two items.
        EXPECT_EQ(
            answers.texts(),
            QStringList{QStringLiteral(
                "删除分类后该分类下所有的藏品已经分类都无法恢复！\n\r您依然确定删除该分类吗?\n"
                "分类：藏品目录/瓷器\n"
                "分类本身不能恢复；其中的 2 件藏品会移到回收站（查看 › 回收站），可以从那里恢复到目录中。")});
    }
    EXPECT_EQ(f.savedTree(), before);
    EXPECT_EQ(f.childNames(f.node({})).size(), 3);

    // The category menu runs the same command, and Yes removes the whole subtree.
    {
        // There is no new click, because the refused deletion has left 瓷器 focused and the menu
        // action works on that.
        ModalAnswerer answers;
        answers.answer(QMessageBox::Yes);
        f.action("N5")->trigger();
        ASSERT_TRUE(answers.waitDone());
    }
    EXPECT_EQ(f.childNames(f.node({})), (QStringList{QStringLiteral("空分类"), QStringLiteral("铜镜")}));
    EXPECT_EQ(f.tree().focusedNode(), nullptr);
    // 青花碗 was two levels below the deleted category, so its absence from the file shows that the
    // removal reached the bottom.
    EXPECT_FALSE(f.treeFile().contains(QStringLiteral("青花碗")));
}

// A deletion cannot be undone: Enter, as Escape, answers No.
TEST(MainWindow, DeletionQuestionsAnswerNoToEnterAndEscape) {
    struct Case {
        QStringList node;
        const char* button;
        Qt::Key key;
    };
    const Case cases[] = {
        {{QStringLiteral("瓷器")}, "deletefload", Qt::Key_Return},
        {{QStringLiteral("瓷器")}, "deletefload", Qt::Key_Escape},
        {{QStringLiteral("铜镜")}, "colldelete", Qt::Key_Return},
        {{QStringLiteral("铜镜")}, "colldelete", Qt::Key_Escape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node.first().toStdString() + (c.key == Qt::Key_Return ? " Enter" : " Escape"));
        // Each case gets its own window and folder, so an item deleted by mistake in one cannot
        // hide the result of the next.
        MainWindowFixture f(threeLevels);
        const QByteArray before = f.savedTree();
        f.click(f.node(c.node));
        bool asked = false;
        ModalAnswerer answers;
        answers.then([&asked, &c](QWidget* box) {
            // Noted before the key is sent, since the key closes the box. It proves that a
            // question was really shown and not some other modal window.
            asked = qobject_cast<QMessageBox*>(box) != nullptr;
            typeKey(box, c.key);
        });
        f.button(c.button)->click();
        ASSERT_TRUE(answers.waitDone());
        EXPECT_TRUE(asked);
        EXPECT_NE(f.node(c.node), nullptr);
        EXPECT_EQ(f.savedTree(), before);
    }
}

TEST(MainWindow, DeletingTheOnlySubCategoryLeavesItsParentWithoutExpandButton) {
    MainWindowFixture f(QStringLiteral(
        "<CollFload Name=\"根\"><CollFload Name=\"甲\"><CollFload Name=\"乙\"/></CollFload></CollFload>"));
    // Kept across the deletion: the parent node itself must survive and only lose its child.
    VirtualNode* parent = f.node({QStringLiteral("甲")});
    f.click(f.node({QStringLiteral("甲"), QStringLiteral("乙")}));
    ModalAnswerer answers;
    answers.answer(QMessageBox::Yes);
    f.button("deletefload")->click();
    ASSERT_TRUE(answers.waitDone());
    EXPECT_EQ(parent->childCount(), 0);
    const QModelIndex index = f.tree().indexOfNode(parent);
    // 甲 was expanded when 乙 was deleted. With no child left it must report none and show the
    // closed folder again, or the tree would offer an expand button that leads nowhere.
    EXPECT_FALSE(f.tree().model()->hasChildren(index));
    EXPECT_TRUE(showsImage(index.data(Qt::DecorationRole), Artwork::ClosedFolder));
}

// tree.xml cannot be written (a read-only folder): a change stays in memory, closing shows the
// error and asks whether to end without saving. No, the default, keeps the window; once the fault
// is gone the next close saves the change.
TEST(MainWindow, FailedSaveKeepsTheWindowOpenAndTheFileWhole) {
    MainWindowFixture f(threeLevels);
    const QString tree = f.folder().file(QStringLiteral("tree.xml"));
    // Read while the folder can still be written, so it is the true state on disk to compare with
    // after the failures.
    const QByteArray before = f.savedTree();
    const QByteArray folder = QFile::encodeName(f.folder().path());
    // Shown while the database can be read.
    f.click(f.node({QStringLiteral("铜镜")}));
    // Mode 0555 allows reading and entering the folder but not creating, replacing or removing
    // files in it, which is enough to make a save fail while tree.xml stays readable.
    ASSERT_EQ(chmod(folder.constData(), 0555), 0);
    {
        // Permission bits do not hold back a process running as root, so the failing part runs
        // inside this guard. The block ends before the folder's rights are restored.
        Unprivileged asUser;
        QString changeError;
        ModalAnswerer deleting;
        deleting.answer(QMessageBox::Yes).then(errorBox(changeError));
        f.button("colldelete")->click();
        ASSERT_TRUE(deleting.waitDone());
        EXPECT_TRUE(changeError.startsWith(QStringLiteral("无法保存“%1”").arg(tree)))
            << changeError.toStdString();
        // The save has failed but the item is gone from the tree: the deletion is kept in memory
        // and still waits to be written.
        ASSERT_FALSE(f.childNames(f.node({})).contains(QStringLiteral("铜镜")));

        QString closeError;
        ModalAnswerer closing;
        // The boxes come in a fixed order: the question about quitting, the error of the failed
        // save, then the question whether to end all the same. Enter takes the default of the last
        // one, which is No.
        closing.answer(QMessageBox::Yes).then(errorBox(closeError)).then([&closing](QWidget* box) {
            EXPECT_EQ(qobject_cast<QMessageBox*>(box)->text(),
                      QStringLiteral("目录文件无法保存，仍然退出吗？未保存的分类修改将丢失。"));
            typeKey(box, Qt::Key_Return);
        });
        EXPECT_FALSE(closeInMainLoop(f.window(), closing));
        ASSERT_TRUE(closing.done());
        // Three boxes were handled, but only the first went through answer(), so only its text is
        // listed here.
        EXPECT_EQ(closing.texts(), QStringList{QStringLiteral("您确定退出了吗?")});
        EXPECT_TRUE(closeError.startsWith(QStringLiteral("无法保存“%1”").arg(tree)))
            << closeError.toStdString();
        EXPECT_TRUE(f.window().isVisible());
    }
    ASSERT_EQ(chmod(folder.constData(), 0755), 0);
    // The failed attempts have neither shortened nor replaced the file; it still holds the deleted
    // item.
    EXPECT_EQ(f.savedTree(), before);

    // A single reply is enough this time, because the save succeeds and no error box follows. The
    // pending deletion then reaches the file, while the other items stay in it.
    ModalAnswerer again;
    again.answer(QMessageBox::Yes);
    EXPECT_TRUE(closeInMainLoop(f.window(), again));
    EXPECT_FALSE(f.window().isVisible());
    EXPECT_FALSE(f.treeFile().contains(QStringLiteral("铜镜")));
    EXPECT_TRUE(f.treeFile().contains(QStringLiteral("粉彩盘")));
}

TEST(MainWindow, YesToEndingWithoutSavingEndsTheProgramAndLeavesTheFile) {
    MainWindowFixture f(threeLevels);
    // Nothing is changed in this test. The close tries to save regardless, so the read-only folder
    // alone is enough to bring up the error.
    const QByteArray before = f.savedTree();
    const QByteArray folder = QFile::encodeName(f.folder().path());
    ASSERT_EQ(chmod(folder.constData(), 0555), 0);
    {
        Unprivileged asUser;
        QString closeError;
        ModalAnswerer closing;
        // The same three boxes as in the test above, with Yes to the last. Both questions go
        // through answer(), so two texts are listed, and the error's text is in closeError.
        closing.answer(QMessageBox::Yes).then(errorBox(closeError)).answer(QMessageBox::Yes);
        EXPECT_TRUE(closeInMainLoop(f.window(), closing));
        EXPECT_EQ(closing.texts(),
                  (QStringList{QStringLiteral("您确定退出了吗?"),
                               QStringLiteral("目录文件无法保存，仍然退出吗？未保存的分类修改将丢失。")}));
        EXPECT_FALSE(closeError.isEmpty());
        EXPECT_FALSE(f.window().isVisible());
    }
    // Restored whatever happened, so that the temporary folder can be emptied again afterwards.
    ASSERT_EQ(chmod(folder.constData(), 0755), 0);
    EXPECT_EQ(f.savedTree(), before);
}

TEST(MainWindow, ATreeXmlThatDoesNotParseLeavesTheTreeEmptyAndTheFileUntouched) {
    TempFolder folder;
    // The element is opened but never closed, so the text is not well-formed XML and the parser
    // has to give up.
    folder.write(QStringLiteral("tree.xml"), QByteArray("<CollFload Name=\"x\">"));
    // Declared before the window that works on it, so that it is destroyed after the window.
    CollectionStore store(folder.file(QStringLiteral("Database.dat")));
    MainWindow window(store, {.treePath = folder.file(QStringLiteral("tree.xml"))});
    QString error;
    ModalAnswerer answers;
    // Queued before the window is shown, since showing it is what brings up the error.
    answers.then(errorBox(error));
    window.show();
    ASSERT_TRUE(answers.waitDone());
    EXPECT_TRUE(error.startsWith(QStringLiteral("无法读取“%1”").arg(folder.file(QStringLiteral("tree.xml")))))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("Line: 1"))) << error.toStdString();
    EXPECT_EQ(control<VirtualStringTree>(&window, "CollTree")->rootNodeCount(), 0);
    // A normal start turns this button off, as there is no selection. Still finding it on shows
    // that the start stopped at the failed read.
    EXPECT_TRUE(control<QAbstractButton>(&window, "deletefload")->isEnabled())
        << "the rest of the start-up was skipped";

    ModalAnswerer quit;
    quit.answer(QMessageBox::Yes);
    EXPECT_TRUE(closeInMainLoop(window, quit));
    EXPECT_FALSE(window.isVisible());
    // The tree in memory is empty. Saving it on close would destroy a file that the user might
    // still repair by hand, so the close must leave these bytes alone.
    EXPECT_EQ(folder.read(QStringLiteral("tree.xml")), QByteArray("<CollFload Name=\"x\">"));
}

// A folder, a named pipe, a link to a device or a link to nothing in the place of tree.xml: the
// start says what is wrong, the tree stays empty and the close writes nothing anywhere.
TEST(MainWindow, ATreeXmlThatIsNoFileLeavesTheTreeEmptyAndNothingWritten) {
    // Each case puts something in the place of tree.xml with make, expects the word said in the
    // error, and checks with untouched that the close has changed nothing.
    struct Case {
        const char* what;
        std::function<void(const TempFolder&, const QString& tree)> make;
        QString said;
        std::function<bool(const TempFolder&, const QString& tree)> untouched;
    };
    const Case cases[] = {
        {"a folder", [](const TempFolder&, const QString& tree) { QDir().mkdir(tree); },
         QStringLiteral("文件夹"),
         [](const TempFolder&, const QString& tree) {
             // The folder must still be empty as well, which rules out a file written inside it.
             return QFileInfo(tree).isDir() && QDir(tree).isEmpty();
         }},
        {"a named pipe",
         [](const TempFolder&, const QString& tree) { mkfifo(QFile::encodeName(tree).constData(), 0600); },
         QStringLiteral("命名管道"),
         [](const TempFolder&, const QString& tree) {
             // A save that replaced the pipe with an ordinary file would be caught here. Opening a
             // pipe for reading normally waits for a writer, so a start that simply opened it
             // would hang instead of showing an error.
             struct stat status {};
             return stat(QFile::encodeName(tree).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
         }},
        {"a link to a device",
         [](const TempFolder&, const QString& tree) { QFile::link(QStringLiteral("/dev/null"), tree); },
         QStringLiteral("设备"),
         [](const TempFolder&, const QString& tree) {
             // The link itself must remain. Both writing through it and replacing it are wrong,
             // and a replacement shows up as a changed target.
             return QFileInfo(tree).symLinkTarget() == QStringLiteral("/dev/null");
         }},
        {"a link to nothing",
         [](const TempFolder& folder, const QString& tree) {
             // The link points to gone/tree.xml, and the folder gone is then made without that
             // file. A write through the link would therefore succeed, and the check would find
             // the folder no longer empty.
             QFile::link(folder.file(QStringLiteral("gone/tree.xml")), tree);
             QDir(folder.path()).mkdir(QStringLiteral("gone"));
         },
         QStringLiteral("不存在"),
         [](const TempFolder& folder, const QString& tree) {
             return QFileInfo(tree).isSymLink() && QDir(folder.file(QStringLiteral("gone"))).isEmpty();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const QString tree = folder.file(QStringLiteral("tree.xml"));
        // Must come before the window is made, because the window reads whatever stands at this
        // path when it starts.
        c.make(folder, tree);
        CollectionStore store(folder.file(QStringLiteral("Database.dat")));
        MainWindow window(store, {.treePath = tree});
        QString error;
        ModalAnswerer answers;
        answers.then(errorBox(error));
        window.show();
        ASSERT_TRUE(answers.waitDone());
        EXPECT_TRUE(error.startsWith(QStringLiteral("无法读取“%1”").arg(tree))) << error.toStdString();
        EXPECT_TRUE(error.contains(c.said)) << error.toStdString();
        EXPECT_EQ(control<VirtualStringTree>(&window, "CollTree")->rootNodeCount(), 0);

        ModalAnswerer quit;
        quit.answer(QMessageBox::Yes);
        EXPECT_TRUE(closeInMainLoop(window, quit));
        // Only the question about quitting appears. An attempt to save would either have changed
        // something or brought up an error.
        EXPECT_EQ(quit.texts(), QStringList{QStringLiteral("您确定退出了吗?")});
        EXPECT_TRUE(c.untouched(folder, tree));
    }
}

TEST(MainWindow, RightClickSelectsTheNodeAndShowsTheMenuOfItsKind) {
    MainWindowFixture f(threeLevels);
    VirtualNode* item = f.node({QStringLiteral("铜镜")});
    QMenu* shown = nullptr;
    // A context menu is a popup, not a modal window: look for it directly.
    QTimer look;
    // The timer keeps looking while the menu is open, even if showing it holds up the code below.
    // It notes the menu and closes it, which lets that code go on. If no menu ever appears, shown
    // stays null and the last check fails.
    QObject::connect(&look, &QTimer::timeout, &look, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = menu;
            menu->close();
        }
    });
    look.start(5);
    const QModelIndex index = f.tree().indexOfNode(item);
    // visualRect is given in the viewport's coordinates, so the click is sent to the viewport and
    // not to the tree.
    const QPoint at = f.tree().visualRect(index).center();
    QTest::mouseClick(f.tree().viewport(), Qt::RightButton, {}, at);
    // A simulated right click does not produce the context menu event that the platform would send
    // after a real one, so it is made by hand, with the same point in local and screen
    // coordinates.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, f.tree().viewport()->mapToGlobal(at));
    QApplication::sendEvent(f.tree().viewport(), &menuEvent);
    MainWindowFixture::settle();
    EXPECT_EQ(f.tree().focusedNode(), item);
    EXPECT_EQ(shown, f.control<QMenu>("collpop"));
}

} // namespace
} // namespace koravel::test

namespace koravel::test {
namespace {

TEST(MainWindow, ExpandingALargeCategoryInitialisesOnlyTheNodesItShows) {
    QString items;
    for (int i = 1; i <= 2000; ++i)
        items += QStringLiteral("<Coll Name=\"件%1\" ID=\"%1\"/>").arg(i);
    // The items run from 件1 with ID 1 to 件2000 with ID 2000, all in one category, far more than a
    // window can show.
    MainWindowFixture f(QStringLiteral("<CollFload Name=\"根\"><CollFload Name=\"大\">") + items +
                        QStringLiteral("</CollFload></CollFload>"));
    VirtualNode* big = f.tree().rootNode(0)->child(0);
    f.tree().setExpanded(big, true);
    // Drawing the window into a picture makes the tree paint its visible rows. Initialisation
    // follows painting, so without this the count below could be zero.
    f.window().grab();
    // Expanding makes all 2000 nodes at once; what is put off is filling them in.
    ASSERT_EQ(big->childCount(), 2000);
    auto initialised = [&] {
        int count = 0;
        for (int i = 0; i < big->childCount(); ++i)
            count += big->child(i)->isInitialized() ? 1 : 0;
        return count;
    };
    EXPECT_GT(initialised(), 0);
    // The bound is generous for the rows of one window, yet far below 2000, so it does not depend
    // on the exact height of a row.
    EXPECT_LT(initialised(), 100);
    f.tree().scrollToBottom();
    f.window().grab();
    EXPECT_TRUE(big->lastChild()->isInitialized());
    // The jump to the end passes the middle without painting it, so node 1000 is still not filled
    // in.
    EXPECT_FALSE(big->child(1000)->isInitialized());
    // A node that was never drawn still yields its data on request. Positions count from 0 and IDs
    // from 1, so position 1000 holds ID 1001.
    EXPECT_EQ(f.data(big->child(1000))->ID, 1001);
}

} // namespace
} // namespace koravel::test

namespace koravel::test {
namespace {

TEST(MainWindow, TheSplitterHotSpotCollapsesAndRestoresTheLeftPane) {
    MainWindowFixture f;
    Splitter& splitter = *f.control<Splitter>("RzSplitter1");
    const int width = splitter.sizes().value(0);
    EXPECT_GT(width, 0);
    // A QSplitter's handle 0 is always hidden; handle 1 is the bar between the left and the right
    // pane.
    QSplitterHandle* bar = splitter.handle(1);
    const QPoint hotSpot(bar->width() / 2, bar->height() / 2);
    QTest::mouseClick(bar, Qt::LeftButton, {}, hotSpot);
    EXPECT_EQ(splitter.sizes().value(0), 0);
    EXPECT_TRUE(splitter.isLeftCollapsed());
    QTest::mouseClick(bar, Qt::LeftButton, {}, hotSpot);
    // The second click must bring back the exact width measured before, so the splitter has to
    // remember it while the pane is collapsed.
    EXPECT_EQ(splitter.sizes().value(0), width);
}

} // namespace
} // namespace koravel::test

namespace koravel::test {
namespace {

TEST(MainWindow, TheViewerFillsTheRightPaneForTheFocusedItemOnly) {
    MainWindowFixture f(threeLevels);
    // Item 5, 铜镜, is the fifth record.
    for (int i = 0; i < 5; ++i)
        f.store().addPlaceholderItem();
    ItemRecord record;
    record.CPBH = QStringLiteral("TJ-5");
    // Writing to record 5 needs the record to be there, hence the five placeholders added first:
    // in a new database they take the ids 1 to 5.
    f.store().writeItem(5, record);
    ItemViewer& viewer = f.viewer();
    EXPECT_FALSE(viewer.isVisible());
    // Looked up inside the viewer and not in the window. The pointers are kept for the whole test,
    // as the same viewer is filled again for each item.
    auto* name = control<QLineEdit>(&viewer, "eCollName");
    auto* number = control<QLineEdit>(&viewer, "CPBH");

    f.click(f.node({QStringLiteral("铜镜")}));
    EXPECT_TRUE(viewer.isVisible());
    // The viewer is placed into the right pane and covers all of it, so the picture in that pane
    // is hidden for as long as an item is shown.
    EXPECT_EQ(viewer.parentWidget(), f.control<QWidget>("RzPanel1"));
    EXPECT_EQ(viewer.geometry(), f.control<QWidget>("RzPanel1")->rect());
    EXPECT_FALSE(f.control<QLabel>("Image1")->isVisible());
    EXPECT_EQ(name->text(), QStringLiteral("铜镜"));
    EXPECT_EQ(number->text(), QStringLiteral("TJ-5"));

    // Another item: shown afresh; its record is missing, so its fields are empty.
    f.click(f.node({QStringLiteral("瓷器"), QStringLiteral("粉彩盘")}));
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(name->text(), QStringLiteral("粉彩盘"));
    // The TJ-5 of the item shown before must not linger in the field.
    EXPECT_EQ(number->text(), QString());

    // A category has no record to show, so the viewer gives way to the picture again.
    f.click(f.node({QStringLiteral("空分类")}));
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_TRUE(f.control<QLabel>("Image1")->isVisible());
}

// The manager of the storage places is the tools menu's first entry.
TEST(MainWindow, TheToolsMenuOpensTheStoragePlacesManager) {
    MainWindowFixture f(threeLevels);
    QAction* places = f.action("actionPlaces");
    ASSERT_NE(places, nullptr);
    EXPECT_EQ(places->text(), QStringLiteral("存放位置(&L)…"));
    EXPECT_EQ(f.control<QMenu>("menuTools")->actions().first(), places);
    QString opened;
    ModalAnswerer answers;
    answers.then([&opened](QWidget* manager) {
        // The name is taken before the close, as the window may not outlive it.
        opened = manager->objectName();
        manager->close();
    });
    places->trigger();
    ASSERT_TRUE(answers.waitDone());
    EXPECT_EQ(opened, QStringLiteral("fplaces"));
}

// Every control and menu entry the main window's contract names, of its kind. The item viewer
// is not in the right-hand pane yet: it has names of its own there.
TEST(MainWindow, HasEveryControlOfItsContract) {
    // The kinds are Qt base classes, and a control of a derived class counts: CollTree is a
    // VirtualStringTree and is listed as a QTreeView.
    const NamedControl contract[] = {
        {"QWidget", "Panel1"},
        {"QAbstractButton", "RzBitBtn2"},
        {"QAbstractButton", "RzBitBtn1"},
        {"QAbstractButton", "deletefload"},
        {"QWidget", "Panel2"},
        {"QAbstractButton", "RzBitBtn3"},
        {"QAbstractButton", "colldelete"},
        {"QAbstractButton", "collEdit"},
        {"QSplitter", "RzSplitter1"},
        {"QTreeView", "CollTree"},
        {"QWidget", "RzPanel1"},
        {"QLabel", "Image1"},
        {"QStatusBar", "StatusBar1"},
        {"QMenu", "collfloadpop"},
        {"QAction", "N8"},
        {"QAction", "asd2"},
        {"QAction", "N5"},
        {"QAction", "N6"},
        {"QMenu", "collpop"},
        {"QAction", "N7"},
        {"QAction", "asd1"},
    };
    MainWindowFixture f(threeLevels);
    EXPECT_EQ(f.window().objectName(), QStringLiteral("Form1"));
    // The result names whatever is missing, so a failure tells which control it was; an empty text
    // means that the list is complete.
    EXPECT_EQ(missingControls(&f.window(), contract), QString());
}

} // namespace
} // namespace koravel::test
