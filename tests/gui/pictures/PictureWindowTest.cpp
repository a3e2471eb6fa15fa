// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/pictures/PictureWindow.h"

#include "core/catalogue/CatalogueDocument.h"
#include "core/picture/JpegDecoder.h"
#include "core/picture/PictureIntake.h"
#include "core/store/CollectionStore.h"
#include "gui/application/ProgramSettings.h"
#include "gui/pictures/PictureView.h"
#include "gui/tree/VirtualStringTree.h"
#include "tests/core/picture/PictureFixtures.h"
#include "tests/core/picture/PictureSamples.h"
#include "tests/core/store/CollectionFolder.h"
#include "tests/support/core/TempFolder.h"
#include "tests/support/gui/Controls.h"
#include "tests/support/gui/FileChoice.h"
#include "tests/support/gui/ModalAnswerer.h"
#include "tests/support/gui/Screens.h"

#include <QAction>
#include <QFileDialog>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace koravel::test {
namespace {

// A detailed photo larger than its preview, so that the viewer has a coarse picture to stand in
// and a full-size one to decode.
const QImage photo = PictureSamples::detailed(QSize(2400, 1600)).convertToFormat(QImage::Format_RGB32);
// Must stay below `photo`: constants in one source file are initialised in the order they are
// written. The tests compare against these exact bytes, both for the decoded pixels and for the
// saved copy.
const QByteArray photoJpeg = PictureSamples::jpeg(photo, 1, 1);

// A viewer on item 7's pictures: the photo, a small portrait and a plain square.
class ViewerFixture {
public:
    // The order fixes the indexes the tests use: 0 is the photo, 1 the portrait and 2 the square.
    ViewerFixture() {
        add(QStringLiteral("photo.jpg"), photoJpeg);
        add(QStringLiteral("portrait.jpg"),
            PictureFixtures::jpeg(PictureFixtures::quadrants(QSize(300, 400))));
        add(QStringLiteral("square.png"),
            PictureSamples::written(PictureFixtures::quadrants(QSize(200, 200)), "png"));
    }
    // The viewer goes before the store it was opened on, since this body runs before the members
    // are destroyed. If the viewer has already closed and deleted itself, the pointer is null and
    // the delete does nothing.
    ~ViewerFixture() { delete window.data(); }

    void add(const QString& name, const QByteArray& bytes) {
        ids.push_back(collection.store.addPicture(
            7, PictureIntake::prepare(name, EncodedPicture{typeOf(bytes), bytes})));
    }
    // Goes by the leading bytes and not by the file name. Whatever lacks the PNG signature counts
    // as JPEG, so a fixture in a third format would need a case of its own here.
    static PictureType typeOf(const QByteArray& bytes) {
        return bytes.startsWith("\x89PNG") ? PictureType::Png : PictureType::Jpeg;
    }

    // Opens the viewer at a fixed 800 × 600, which the zoom and pane width checks count on, and
    // lets pending events run so that the layout is settled on return. Tests about the opening
    // size call PictureWindow::open themselves, as the resize here would hide it.
    PictureWindow& open(int index = 0) {
        window = PictureWindow::open(collection.store, ids, index, nullptr);
        window->resize(800, 600);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        QCoreApplication::processEvents();
        return *window;
    }
    // Finds the view by name in the current window, so open() has to come first. With several
    // panes, use the window's views() to say which one is meant.
    PictureView* view() const { return control<PictureView>(window.data(), "PictureView"); }
    void trigger(const char* action) const { control<QAction>(window.data(), action)->trigger(); }
    // The full-size picture can arrive after the coarse one, so this keeps events running until
    // the view reports itself sharp, for 20 seconds at most.
    void waitSharp() const {
        EXPECT_TRUE(QTest::qWaitFor([this] { return view()->isSharp(); }, 20000));
    }

    // Declared first so that it is destroyed last, after the pointer and the ids that refer to its
    // store.
    CollectionFolder collection;
    std::vector<qint64> ids;
    // Turns null when the viewer is destroyed, which is how the tests see that closing has really
    // finished.
    QPointer<PictureWindow> window;
};

// Whether `image` is PictureFixtures::quadrants of the shape of `size` at any scale: red, green,
// blue and yellow quarters.
bool showsQuadrants(const QImage& image, QSize size) {
    // Compares the proportions by cross-multiplying, which avoids division and leaves room for
    // rounding. For a size of 300 × 400 the limit is 400: an image of 150 × 200 differs by 0, one
    // of 151 × 200 by 151 · 400 − 200 · 300 = 400 and still passes, and one of 152 × 200 by 800
    // and fails.
    if (image.isNull() || std::abs(image.width() * size.height() - image.height() * size.width()) >
                              std::max(size.width(), size.height()))
        return false;
    // Samples the middle of each quarter, away from the borders where scaling and JPEG blur the
    // colours. An image of 160 × 120 is read at x 40 and 120 and at y 30 and 90.
    const int w = image.width(), h = image.height();
    return PictureFixtures::near(image.pixel(w / 4, h / 4), qRgb(255, 0, 0)) &&
           PictureFixtures::near(image.pixel(3 * w / 4, h / 4), qRgb(0, 255, 0)) &&
           PictureFixtures::near(image.pixel(w / 4, 3 * h / 4), qRgb(0, 0, 255)) &&
           PictureFixtures::near(image.pixel(3 * w / 4, 3 * h / 4), qRgb(255, 255, 0));
}

TEST(PictureWindow, HasEveryActionOfItsContract) {
    ViewerFixture fixture;
    PictureWindow& window = fixture.open();
    EXPECT_EQ(window.objectName(), QStringLiteral("fpicture"));
    const NamedControl contract[] = {
        {"koravel::PictureView", "PictureView", "image"},
        {"koravel::PictureView", "PictureView", "zoom"},
        {"QAction", "actionZoomIn"},
        {"QAction", "actionZoomOut"},
        {"QAction", "actionFit"},
        {"QAction", "actionActualSize"},
        {"QAction", "actionPreviousPicture"},
        {"QAction", "actionNextPicture"},
        {"QAction", "actionRotateLeft"},
        {"QAction", "actionRotateRight"},
        {"QAction", "actionCompare"},
        {"QAction", "actionFullScreen"},
        {"QAction", "actionSavePictureAs"},
    };
    // The result lists what was not found, so an empty string means the contract is met.
    EXPECT_EQ(missingControls(&window, contract), QString());
    // Takes the whole list of shortcuts, since an action may have several: next picture answers to
    // both Right and Page Down.
    const auto keys = [&](const char* name) { return control<QAction>(&window, name)->shortcuts(); };
    EXPECT_TRUE(keys("actionZoomIn").contains(QKeySequence(Qt::CTRL | Qt::Key_Equal)));
    EXPECT_TRUE(keys("actionZoomOut").contains(QKeySequence(Qt::CTRL | Qt::Key_Minus)));
    EXPECT_TRUE(keys("actionActualSize").contains(QKeySequence(Qt::CTRL | Qt::Key_1)));
    EXPECT_TRUE(keys("actionFit").contains(QKeySequence(Qt::CTRL | Qt::Key_0)));
    EXPECT_TRUE(keys("actionNextPicture").contains(QKeySequence(Qt::Key_Right)));
    EXPECT_TRUE(keys("actionNextPicture").contains(QKeySequence(Qt::Key_PageDown)));
    EXPECT_TRUE(keys("actionPreviousPicture").contains(QKeySequence(Qt::Key_Left)));
    EXPECT_TRUE(keys("actionPreviousPicture").contains(QKeySequence(Qt::Key_PageUp)));
    EXPECT_TRUE(keys("actionFullScreen").contains(QKeySequence(Qt::Key_F11)));
    EXPECT_EQ(control<QAction>(&window, "actionCompare")->text(), QStringLiteral("对比"));
    EXPECT_EQ(control<QAction>(&window, "actionSavePictureAs")->text(), QStringLiteral("另存图片…"));
}

// What the view draws at 1:1 is the picture's own pixels: the grab of the view equals the
// matching rectangle of a full decode, wherever that came from (a region or the whole).
TEST(PictureWindow, FitsAtOnceThenZoomsAndShowsTheOwnPixelsAt1To1) {
    ViewerFixture fixture;
    PictureWindow& window = fixture.open();
    PictureView* view = fixture.view();
    EXPECT_TRUE(view->isFitted());
    // The window is 800 × 600, so a 2400 × 1600 photo fits at 800 / 2400, about 0.33, or less.
    EXPECT_LT(view->zoom(), 0.5);
    EXPECT_NEAR(view->zoom(), view->fitZoom(), 1e-9);
    EXPECT_FALSE(view->image().isNull());
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("photo.jpg — 2400 × 1600 — ")));

    const double fitted = view->zoom();
    fixture.trigger("actionZoomIn");
    // One step multiplies the zoom by 1.25, so the first step out below returns to the fit and the
    // second has to be held there.
    EXPECT_NEAR(view->zoom(), fitted * 1.25, 1e-9);
    fixture.trigger("actionZoomOut");
    fixture.trigger("actionZoomOut");
    EXPECT_NEAR(view->zoom(), fitted, 1e-9) << "never below the fit";

    fixture.trigger("actionActualSize");
    EXPECT_EQ(view->zoom(), 1.0);
    EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral("— 100%")));
    // Without this wait the grab could catch the enlarged coarse picture, which does not have the
    // photo's own pixels.
    fixture.waitSharp();
    const QImage full = JpegDecoder::decode(photoJpeg);
    const QImage drawn = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The view has not been panned, so it shows the middle of the photo. In a view 800 wide, the
    // visible part starts at (2400 − 800) / 2 = 800.
    const QPoint corner((full.width() - view->width()) / 2, (full.height() - view->height()) / 2);
    const QImage expected = full.copy(QRect(corner, view->size()));
    // A grab is measured in device pixels, so the sizes agree only at a device pixel ratio of 1.
    // The pixel comparison needs equal sizes.
    ASSERT_EQ(drawn.size(), expected.size());
    // No tolerance: any smoothing or a shift by a single pixel at 1:1 would show up here.
    EXPECT_EQ(PictureSamples::largestDifference(drawn, expected), 0);
    // Unlimited, twenty steps would take 1.0 to about 87 (1.25 to the 20th power); the zoom has to
    // stop exactly at the maximum.
    for (int step = 0; step < 20; ++step)
        fixture.trigger("actionZoomIn");
    EXPECT_EQ(view->zoom(), PictureView::maxZoom);
    fixture.trigger("actionFit");
    EXPECT_TRUE(view->isFitted());
    EXPECT_NEAR(view->zoom(), fitted, 1e-9);
}

TEST(PictureWindow, WheelZoomsAboutTheCursorAndDragPans) {
    ViewerFixture fixture;
    fixture.open();
    PictureView* view = fixture.view();
    view->showActualSize();
    const QPointF before = view->centreFraction();
    // The picture point under the cursor stays there while the zoom changes.
    const QPoint cursor(100, 80);
    // Maps a view point to picture pixels: the picture point at the middle of the view, plus the
    // offset from that middle divided by the zoom. At zoom 1.25, a cursor 100 pixels left of the
    // middle is over a point 80 picture pixels left of it.
    const auto pictureAt = [&](QPoint at) {
        return QPointF(view->centreFraction().x() * view->pictureSize().width(),
                       view->centreFraction().y() * view->pictureSize().height()) +
               (QPointF(at) - QPointF(view->width() / 2.0, view->height() / 2.0)) / view->zoom();
    };
    const QPointF under = pictureAt(cursor);
    // An angle delta of 120 is one notch of an ordinary wheel, which has to zoom by the same 1.25
    // as one step of the action.
    QWheelEvent wheel(cursor, view->mapToGlobal(cursor), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &wheel);
    EXPECT_NEAR(view->zoom(), 1.25, 1e-9);
    EXPECT_NEAR(pictureAt(cursor).x(), under.x(), 1e-6);
    EXPECT_NEAR(pictureAt(cursor).y(), under.y(), 1e-6);

    // Back to 1:1, where one pixel of dragging is one pixel of the picture. The drag goes 50 left
    // and 40 up, so the picture follows the hand and the centre moves 50 right and 40 down in it.
    view->showActualSize();
    const QPointF centre = view->centreFraction();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(300, 300));
    QTest::mouseMove(view, QPoint(250, 260));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(250, 260));
    EXPECT_NEAR((view->centreFraction().x() - centre.x()) * 2400, 50, 1e-6);
    EXPECT_NEAR((view->centreFraction().y() - centre.y()) * 1600, 40, 1e-6);
    EXPECT_NE(before, view->centreFraction());
}

TEST(PictureWindow, NextAndPreviousGoThroughTheItemsPicturesRound) {
    ViewerFixture fixture;
    PictureWindow& window = fixture.open(1);
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("portrait.jpg — 300 × 400")));
    fixture.trigger("actionNextPicture");
    // The square is smaller than the view, yet it opens at 100%: fitting shrinks a picture but
    // does not enlarge it.
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("square.png — 200 × 200 — 100%")));
    EXPECT_EQ(fixture.view()->image().size(), QSize(200, 200));
    // From the last index, 2, next wraps to 0; the two steps back then go from 0 to 2 and on to 1.
    fixture.trigger("actionNextPicture");
    EXPECT_EQ(window.currentIndex(), 0);
    fixture.trigger("actionPreviousPicture");
    fixture.trigger("actionPreviousPicture");
    EXPECT_EQ(window.currentIndex(), 1);
    // The keys go to the view and not to the window, since the shortcuts have to work while the
    // view has the focus.
    QTest::keyClick(fixture.view(), Qt::Key_PageDown);
    EXPECT_EQ(window.currentIndex(), 2);
    QTest::keyClick(fixture.view(), Qt::Key_Left);
    EXPECT_EQ(window.currentIndex(), 1);
}

// A turn changes what is shown and is kept with the picture, its bytes untouched.
TEST(PictureWindow, TurningIsStoredBesideTheBytesAndKeptForTheNextRun) {
    ViewerFixture fixture;
    PictureWindow& window = fixture.open(1);
    // Counts the turn signals. Right, right and left make three, although together they leave the
    // picture just one quarter turn to the right.
    int signalled = 0;
    QObject::connect(&window, &PictureWindow::turnChanged, [&signalled] { ++signalled; });
    const QByteArray before = fixture.collection.store.readPicture(fixture.ids[1]).data;
    fixture.trigger("actionRotateRight");
    // A quarter turn swaps the sides, so 300 × 400 becomes 400 × 300.
    EXPECT_EQ(fixture.view()->pictureSize(), QSize(400, 300));
    // Red was top left; a right turn brings the bottom-left blue there.
    const QImage shown = fixture.view()->image();
    EXPECT_TRUE(PictureFixtures::near(shown.pixel(10, 10), qRgb(0, 0, 255)))
        << std::hex << shown.pixel(10, 10);
    fixture.trigger("actionRotateRight");
    fixture.trigger("actionRotateLeft");
    EXPECT_EQ(signalled, 3);

    // A second store on the same database stands for the next run: it can only know the turn if
    // the first store wrote it to the database.
    CollectionStore afterRestart(fixture.collection.databasePath());
    EXPECT_EQ(afterRestart.pictureTurn(fixture.ids[1]), (PictureTurn{1, 1}));
    EXPECT_EQ(afterRestart.readPicture(fixture.ids[1]).data, before);
}

TEST(PictureWindow, ComparesUpToFourPicturesLinkedOrApart) {
    ViewerFixture fixture;
    fixture.open(0);
    fixture.trigger("actionCompare");
    // The new pane has to be laid out before the widths are read.
    QCoreApplication::processEvents();
    std::vector<PictureView*> views = fixture.window->views();
    ASSERT_EQ(views.size(), 2u);
    // The added pane starts with the picture after the current one, here index 1, the portrait.
    EXPECT_EQ(views[1]->pictureSize(), QSize(300, 400));
    EXPECT_GT(views[0]->width(), 0);
    // In a window 800 wide, a first pane still over 500 would mean that the two do not share the
    // room.
    EXPECT_LT(views[0]->width(), 500);

    // Linked: the zoom of one is the zoom of the other.
    views[0]->showActualSize();
    EXPECT_EQ(views[1]->zoom(), 1.0);
    views[0]->fit();
    EXPECT_TRUE(views[1]->isFitted());
    // Apart: each keeps its own.
    control<QAction>(fixture.window.data(), "actionLinkViews")->trigger();
    views[0]->showActualSize();
    EXPECT_TRUE(views[1]->isFitted());

    // Three requests on top of two panes: the first two make four, and the third must add nothing.
    control<QAction>(fixture.window.data(), "actionAddComparePane")->trigger();
    control<QAction>(fixture.window.data(), "actionAddComparePane")->trigger();
    control<QAction>(fixture.window.data(), "actionAddComparePane")->trigger();
    EXPECT_EQ(fixture.window->views().size(), 4u);
    // Triggering the action again ends the comparison and leaves a single view.
    fixture.trigger("actionCompare");
    EXPECT_EQ(fixture.window->views().size(), 1u);
}

// Item 7's pictures beside the one picture of item 8, picked from the catalogue's tree: each
// pane shows its own item's picture, and linked zoom moves both.
TEST(PictureWindow, ComparesWithAPictureOfAnotherItemPickedFromTheTree) {
    ViewerFixture fixture;
    // Landscape, while the open picture is portrait, so a pane showing the wrong one is noticed by
    // its shape.
    const QImage reference = PictureFixtures::quadrants(QSize(320, 240));
    // This id is deliberately not added to fixture.ids: the viewer is opened on item 7's pictures
    // alone, so the reference can only get in through the picker.
    fixture.collection.store.addPicture(
        8,
        PictureIntake::prepare(QStringLiteral("reference.png"),
                               EncodedPicture{PictureType::Png, PictureSamples::written(reference, "png")}));
    const QString treePath = fixture.collection.folder.file(QStringLiteral("tree.xml"));
    // The ID attributes tie the tree to the store: 7 is the item of the fixture's pictures and 8
    // that of the reference.
    fixture.collection.folder.write(
        QStringLiteral("tree.xml"),
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><CollFload Name=\"藏品目录\">"
                       "<CollFload Name=\"瓷器\"><Coll Name=\"青花碗\" ID=\"7\"/></CollFload>"
                       "<CollFload Name=\"参考\"><Coll Name=\"标准器\" ID=\"8\"/></CollFload></CollFload>")
            .toUtf8());
    CatalogueDocument catalogue;
    catalogue.open(treePath);
    PictureWindow& window = fixture.open(1);
    EXPECT_FALSE(control<QAction>(&window, "actionCompareOtherItem")->isEnabled())
        << "no catalogue to pick from";
    // Hands over a function and not an element, so the tree can be asked for when it is needed. It
    // captures the document by reference.
    window.setCatalogue([&catalogue] { return catalogue.topLevelElement(); });

    ModalAnswerer answerer;
    // Queued before the action is triggered, because the picker is modal. A failed ASSERT in here
    // leaves only this lambda, not the test.
    answerer.then([&](QWidget* widget) {
        ASSERT_EQ(widget->objectName(), QStringLiteral("fpicturepicker"));
        auto* tree = control<VirtualStringTree>(widget, "PickerTree");
        auto* pictures = control<QListWidget>(widget, "PickerPictures");
        ASSERT_EQ(tree->rootNodeCount(), 1);
        VirtualNode* top = tree->rootNode(0);
        ASSERT_TRUE(tree->isExpanded(top));
        ASSERT_EQ(top->childCount(), 2);
        VirtualNode* category = top->child(1);
        EXPECT_EQ(tree->model()->data(tree->indexOfNode(category)).toString(), QStringLiteral("参考"));
        tree->selectNode(category);
        EXPECT_EQ(pictures->count(), 0) << "a category has no pictures to pick";
        tree->setExpanded(category, true);
        ASSERT_EQ(category->childCount(), 1);
        tree->selectNode(category->child(0));
        ASSERT_EQ(pictures->count(), 1);
        EXPECT_EQ(pictures->item(0)->text(), QStringLiteral("reference.png"));
        // The first picture is already current, so accepting below picks it without a click in the
        // list.
        EXPECT_EQ(pictures->currentRow(), 0);
        // The icon is filled in later, so events have to keep running until it is there, for 10
        // seconds at most.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !pictures->item(0)->icon().isNull(); }, 10000))
            << "the thumbnail comes from the pool";
        static_cast<QDialog*>(widget)->accept();
    });
    fixture.trigger("actionCompareOtherItem");
    ASSERT_TRUE(answerer.waitDone());
    QCoreApplication::processEvents();

    // Picking a picture switches the comparison on by itself.
    EXPECT_TRUE(control<QAction>(&window, "actionCompare")->isChecked());
    const std::vector<PictureView*> views = window.views();
    ASSERT_EQ(views.size(), 2u);
    // Each pane draws its own picture, whatever the scale it was decoded at for the pane.
    EXPECT_TRUE(showsQuadrants(views[0]->image(), QSize(300, 400)));
    EXPECT_TRUE(showsQuadrants(views[1]->image(), QSize(320, 240)));
    // The title follows the pane that was just filled, not the one that was there first.
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("reference.png — 320 × 240")));

    views[1]->showActualSize();
    EXPECT_EQ(views[0]->zoom(), 1.0);
    // The link works from either pane: the first change came from the second view, and this one
    // doubles 1.0 to 2.0 from the first.
    views[0]->zoomBy(2);
    EXPECT_EQ(views[1]->zoom(), 2.0);
    views[0]->fit();
    EXPECT_TRUE(views[1]->isFitted());

    // Browsing in the picked pane stays among its item's pictures; the first pane keeps its own.
    QTest::mouseClick(views[1], Qt::LeftButton);
    // The click above chose the pane this applies to. Item 8 has just one picture, so next wraps
    // round to the same one; a size of 200 × 200 would mean that the pane went through item 7's
    // pictures.
    fixture.trigger("actionNextPicture");
    EXPECT_EQ(window.views()[1]->pictureSize(), QSize(320, 240));
    EXPECT_EQ(window.views()[0]->pictureSize(), QSize(300, 400));
}

TEST(PictureWindow, SaveAsWritesTheStoredBytes) {
    ViewerFixture fixture;
    fixture.open(0);
    TempFolder folder;
    const QString target = folder.file(QStringLiteral("copy.jpg"));
    ModalAnswerer answerer;
    answerer.then([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), QStringLiteral("SavePictureDialog"));
        chooseInFileDialog(dialog, target);
    });
    fixture.trigger("actionSavePictureAs");
    ASSERT_TRUE(answerer.waitDone());
    // Comparing bytes and not pixels shows that the picture was copied as stored, without being
    // encoded again.
    EXPECT_EQ(folder.read(QStringLiteral("copy.jpg")), photoJpeg);
}

TEST(PictureWindow, EscapeLeavesFullScreenThenCloses) {
    ViewerFixture fixture;
    fixture.open(0);
    QTest::keyClick(fixture.view(), Qt::Key_F11);
    EXPECT_TRUE(fixture.window->windowState() & Qt::WindowFullScreen);
    QTest::keyClick(fixture.view(), Qt::Key_Escape);
    // The first Escape may only leave full screen, so the viewer still has to exist. The second
    // one closes it.
    ASSERT_FALSE(fixture.window.isNull());
    EXPECT_FALSE(fixture.window->windowState() & Qt::WindowFullScreen);
    QTest::keyClick(fixture.view(), Qt::Key_Escape);
    // The window may be destroyed some time after the key is handled, so this waits for the
    // pointer to turn null instead of reading it at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return fixture.window.isNull(); }));
}

TEST(PictureWindow, AViewerOpensWithTheSizeTheLastOneWasClosedWith) {
    ViewerFixture fixture;
    fixture.open(0);
    fixture.window->resize(640, 480);
    fixture.window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.window.isNull(); }));
    // Opened directly, since the fixture's open() would resize it to 800 × 600.
    fixture.window = PictureWindow::open(fixture.collection.store, fixture.ids, 0, nullptr);
    EXPECT_EQ(fixture.window->size(), QSize(640, 480));
}

// On a screen smaller than its size, the viewer opens within the screen's available area.
TEST(PictureWindow, OpensWithinTheScreenItIsOn) {
    for (const char* name : {"small", "wide"}) {
        QScreen* screen = screenNamed(name);
        const QRect available = screen->availableGeometry();
        // Closing a viewer stores its size, also at the end of each round here, so it is removed
        // every time to have the default size apply.
        programSettings().remove(QStringLiteral("pictureViewer/size"));
        ViewerFixture fixture;
        QWidget owner;
        owner.setScreen(screen);
        // The owner lies inside the screen's available area, which tells the viewer what screen to
        // open on.
        owner.setGeometry(QRect(available.topLeft() + QPoint(20, 20), QSize(200, 100)));
        owner.show();
        fixture.window = PictureWindow::open(fixture.collection.store, fixture.ids, 0, &owner);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fixture.window.data()));
        // The frame includes the title bar and borders, so these too have to lie within the
        // available area.
        const QRect frame = fixture.window->frameGeometry();
        EXPECT_TRUE(available.contains(frame)) << name;
        // With enough height the viewer gets its default of 960 × 720. Otherwise its frame, not
        // just its contents, takes the whole available height: on 600 available pixels the frame
        // is 600 high.
        if (available.height() > 720 + 4)
            EXPECT_EQ(fixture.window->size(), QSize(960, 720)) << name;
        else
            EXPECT_EQ(frame.height(), available.height()) << name;
        fixture.window->close();
        // The viewer has to be gone before its owner and the fixture leave the scope at the end of
        // the round.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.window.isNull(); }));
    }
}

// The size goes into the program's settings file, which a later run reads afresh.
TEST(PictureWindow, TheSizeIsKeptInTheSettingsFileForTheNextRun) {
    ViewerFixture fixture;
    fixture.open(0);
    fixture.window->resize(700, 500);
    fixture.window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fixture.window.isNull(); }));
    // Opens the file by its name, to check that the size is found there under its key and not just
    // remembered by the viewer.
    QSettings file(programSettings().fileName(), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("pictureViewer/size")).toSize(), QSize(700, 500));

    // As an earlier run left the file.
    file.setValue(QStringLiteral("pictureViewer/size"), QSize(520, 390));
    file.sync();
    fixture.window = PictureWindow::open(fixture.collection.store, fixture.ids, 0, nullptr);
    EXPECT_EQ(fixture.window->size(), QSize(520, 390));
}

} // namespace
} // namespace koravel::test
