// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/gui/main/MainWindowFixture.h"

#include "core/picture/PictureIntake.h"
#include "core/store/CollectionStore.h"
#include "gui/items/ItemEditor.h"
#include "gui/items/ItemViewer.h"
#include "gui/pictures/PictureView.h"
#include "gui/pictures/PictureWindow.h"
#include "gui/tree/VirtualStringTree.h"
#include "gui/widgets/PictureBox.h"
#include "tests/core/picture/PictureFixtures.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

namespace koravel::test {
namespace {

// Two items with a picture each, the second a landscape one.
class TwoItems {
public:
    // The store has to number the two placeholder items 1 and 2, in that order, to match the IDs
    // in the tree. The pictures differ in shape, so a test can tell from the size alone whose
    // picture a pane shows.
    TwoItems()
        : f(QStringLiteral("<CollFload Name=\"藏品目录\"><Coll Name=\"碗\" ID=\"1\"/><Coll Name=\"盘\" "
                           "ID=\"2\"/></CollFload>")) {
        for (const QSize size : {QSize(60, 80), QSize(90, 40)}) {
            const int item = f.store().addPlaceholderItem();
            f.store().addPicture(
                item, PictureIntake::prepare(
                          QStringLiteral("%1.jpg").arg(item),
                          EncodedPicture{PictureType::Jpeg,
                                         PictureFixtures::jpeg(PictureFixtures::quadrants(size))}));
        }
    }

    // Opens the viewer by a double click on the picture box inside `window`.
    static PictureWindow* openViewer(QWidget& window) {
        auto* box = window.findChild<PictureBox*>(QStringLiteral("Image1"));
        // Not an ASSERT, which would need a function returning void.
        EXPECT_NE(box, nullptr);
        QTest::mouseDClick(box, Qt::LeftButton, {}, box->rect().center());
        // The search starts at the top-level window, because `window` may be a widget deep inside
        // it, such as the item viewer. With none or more than one viewer found the result is null,
        // so a test has to delete its viewer before opening another.
        const QList<PictureWindow*> open = window.window()->findChildren<PictureWindow*>();
        return open.size() == 1 ? open.front() : nullptr;
    }

    MainWindowFixture f;
};

// The viewer opened from the item viewer beside the tree picks the other item's picture from
// the catalogue the main window shows.
TEST(ViewerCatalogue, TheViewerOfTheItemViewerPicksFromTheMainWindowsCatalogue) {
    TwoItems items;
    items.f.click(items.f.node({QStringLiteral("碗")}));
    // The item viewer must have taken up the clicked item before its picture box is
    // double-clicked.
    MainWindowFixture::settle();
    PictureWindow* viewer = TwoItems::openViewer(items.f.viewer());
    ASSERT_NE(viewer, nullptr);
    ModalAnswerer answerer;
    answerer.then([](QWidget* picker) {
        auto* tree = control<VirtualStringTree>(picker, "PickerTree");
        ASSERT_EQ(tree->rootNode(0)->childCount(), 2);
        // The second item, 盘. Its only picture is picked by accepting, with no click in the list.
        tree->selectNode(tree->rootNode(0)->child(1));
        static_cast<QDialog*>(picker)->accept();
    });
    control<QAction>(viewer, "actionCompareOtherItem")->trigger();
    ASSERT_TRUE(answerer.waitDone());
    ASSERT_EQ(viewer->views().size(), 2u);
    EXPECT_EQ(viewer->views()[0]->pictureSize(), QSize(60, 80));
    EXPECT_EQ(viewer->views()[1]->pictureSize(), QSize(90, 40));
    delete viewer;
}

// So does the viewer opened from the editor.
TEST(ViewerCatalogue, TheViewerOfTheEditorPicksFromTheMainWindowsCatalogue) {
    TwoItems items;
    items.f.click(items.f.node({QStringLiteral("碗")}));
    MainWindowFixture::settle();
    // Starts as false, so a handler that stops early at one of its checks also fails the last one.
    bool canPick = false;
    ModalAnswerer answerer;
    // The editor is modal, so everything that needs it open happens in here, while the click on
    // the button below is still waiting. Only the flag is carried out.
    answerer.then([&canPick](QWidget* editor) {
        ASSERT_NE(qobject_cast<ItemEditor*>(editor), nullptr);
        PictureWindow* viewer = TwoItems::openViewer(*editor);
        ASSERT_NE(viewer, nullptr);
        canPick = control<QAction>(viewer, "actionCompareOtherItem")->isEnabled();
        // The viewer goes before the editor it was opened from is closed.
        delete viewer;
        editor->close();
    });
    items.f.button("collEdit")->click();
    ASSERT_TRUE(answerer.waitDone());
    EXPECT_TRUE(canPick);
}

} // namespace
} // namespace koravel::test
