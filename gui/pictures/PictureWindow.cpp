// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/pictures/PictureWindow.h"

#include "core/Error.h"
#include "core/picture/JpegDecoder.h"
#include "core/store/CollectionStore.h"
#include "gui/application/ErrorGuard.h"
#include "gui/application/ProgramSettings.h"
#include "gui/application/ScreenFit.h"
#include "gui/pictures/ItemPicturePicker.h"
#include "gui/pictures/PictureTurnNotice.h"
#include "gui/pictures/PictureView.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSaveFile>
#include <QToolBar>

namespace koravel {
namespace {

// The size the last viewer was closed with, in this run or an earlier one.
const QString sizeKey = QStringLiteral("pictureViewer/size");
// Used while the settings hold no size yet.
const QSize firstSize(960, 720);

constexpr std::size_t mostPanes = 4;
// Zooming out divides by the same step, so one step in and one out give the old zoom again: 1.25 ×
// 0.8 = 1.
constexpr double zoomStep = 1.25;

} // namespace

// The window deletes itself when closed, so the returned pointer must not be used after that.
// `index` may lie outside the list, since showPicture wraps it.
PictureWindow* PictureWindow::open(CollectionStore& store, std::vector<qint64> pictureIds, int index,
                                   QWidget* parent) {
    auto* window = new PictureWindow(store, std::move(pictureIds), parent);
    // The size it was last closed with may be that of a larger screen.
    ScreenFit::fit(window);
    window->show();
    ScreenFit::fit(window);
    window->showPicture(index);
    return window;
}

PictureWindow::PictureWindow(CollectionStore& store, std::vector<qint64> pictureIds, QWidget* parent)
    : QMainWindow(parent, Qt::Window), store_(store) {
    setObjectName(QStringLiteral("fpicture"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Never smaller than a toolbar's worth, whatever the settings file holds.
    resize(programSettings().value(sizeKey, firstSize).toSize().expandedTo(QSize(320, 240)));
    // newPane puts its view into the central widget and panesLayout_, so both must be in place
    // before the first pane is made.
    auto* panes = new QWidget(this);
    panesLayout_ = new QHBoxLayout(panes);
    panesLayout_->setContentsMargins(0, 0, 0, 0);
    panesLayout_->setSpacing(2);
    setCentralWidget(panes);
    // There is at least one pane from here on, which view() and currentIndex() rely on.
    panes_.push_back(Pane{newPane(), std::move(pictureIds), 0});
    buildActions();
}

QAction* PictureWindow::addAction(const char* name, const QString& text, const QList<QKeySequence>& keys) {
    auto* action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    // The keys work wherever the focus is in the window, full screen too, where the toolbar hides.
    action->setShortcutContext(Qt::WindowShortcut);
    // Named with its class because the addAction of this window hides it. Adding the action to the
    // window itself keeps its keys working while the toolbar is hidden.
    QMainWindow::addAction(action);
    return action;
}

void PictureWindow::buildActions() {
    auto* tools = addToolBar(QStringLiteral("图片"));
    tools->setObjectName(QStringLiteral("PictureTools"));
    tools->setMovable(false);
    // Makes the action, puts it on the toolbar and runs its handler through guard, where an Error
    // thrown by savePictureAs, for one, ends up.
    const auto add = [&](const char* name, const QString& text, const QList<QKeySequence>& keys,
                         auto handler) {
        QAction* action = addAction(name, text, keys);
        tools->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, handler] { guard([this, handler] { handler(); }); });
        return action;
    };
    add("actionPreviousPicture", QStringLiteral("上一张"), {Qt::Key_Left, Qt::Key_PageUp},
        [this] { step(-1); });
    add("actionNextPicture", QStringLiteral("下一张"), {Qt::Key_Right, Qt::Key_PageDown},
        [this] { step(1); });
    tools->addSeparator();
    // On many keyboards plus is the shifted "=" key, so Ctrl with "=" zooms in without Shift.
    add("actionZoomIn", QStringLiteral("放大"),
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence::ZoomIn}, [this] { view()->zoomBy(zoomStep); });
    add("actionZoomOut", QStringLiteral("缩小"),
        {QKeySequence(Qt::CTRL | Qt::Key_Minus), QKeySequence::ZoomOut},
        [this] { view()->zoomBy(1 / zoomStep); });
    add("actionFit", QStringLiteral("适合窗口"), {QKeySequence(Qt::CTRL | Qt::Key_0)},
        [this] { view()->fit(); });
    add("actionActualSize", QStringLiteral("原始大小"), {QKeySequence(Qt::CTRL | Qt::Key_1)},
        [this] { view()->showActualSize(); });
    tools->addSeparator();
    add("actionRotateLeft", QStringLiteral("向左转"), {QKeySequence(Qt::CTRL | Qt::Key_L)},
        [this] { rotate(-1); });
    add("actionRotateRight", QStringLiteral("向右转"), {QKeySequence(Qt::CTRL | Qt::Key_R)},
        [this] { rotate(1); });
    tools->addSeparator();
    // A checkable action has already changed its state when triggered is emitted, so isChecked()
    // gives the new state to go to.
    actionCompare_ =
        add("actionCompare", QStringLiteral("对比"), {}, [this] { setCompare(actionCompare_->isChecked()); });
    actionCompare_->setCheckable(true);
    actionAddComparePane_ =
        add("actionAddComparePane", QStringLiteral("再加一张"), {}, [this] { addPane(); });
    actionAddComparePane_->setEnabled(false);
    actionCompareOtherItem_ = add("actionCompareOtherItem", QStringLiteral("对比其他藏品…"), {},
                                  [this] { compareWithOtherItem(); });
    actionCompareOtherItem_->setEnabled(false);
    // Switching the link on brings the other panes to the active view at once; switching it off
    // leaves them as they are, as followView then returns early.
    actionLinkViews_ = add("actionLinkViews", QStringLiteral("联动缩放"), {}, [this] { followView(view()); });
    actionLinkViews_->setCheckable(true);
    actionLinkViews_->setChecked(true);
    tools->addSeparator();
    add("actionSavePictureAs", QStringLiteral("另存图片…"),
        {QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::Key_S)}, [this] { savePictureAs(); });
    add("actionFullScreen", QStringLiteral("全屏"), {Qt::Key_F11}, [this] { toggleFullScreen(); });
}

// The event filter lets the window notice which pane is used. Whichever view changes becomes the
// leader for the others, active or not, while the title still describes the active pane.
PictureView* PictureWindow::newPane() {
    auto* view = new PictureView(centralWidget());
    panesLayout_->addWidget(view, 1);
    view->installEventFilter(this);
    connect(view, &PictureView::viewChanged, this, [this, view] {
        followView(view);
        updateTitle();
    });
    return view;
}

// An empty function turns the command off again. The function is called each time the picker
// opens, so the picker gets the catalogue's top level of that moment.
void PictureWindow::setCatalogue(std::function<XmlNode()> topLevel) {
    catalogue_ = std::move(topLevel);
    actionCompareOtherItem_->setEnabled(bool(catalogue_));
}

// active_ must stay a valid position in panes_: whoever removes panes has to set it before this is
// called.
PictureView* PictureWindow::view() const {
    return panes_[active_].view;
}

// In the panes' order. The pointers to all but the first view end when setCompare(false) deletes
// them.
std::vector<PictureView*> PictureWindow::views() const {
    std::vector<PictureView*> all;
    for (const Pane& pane : panes_)
        all.push_back(pane.view);
    return all;
}

int PictureWindow::currentIndex() const {
    return panes_[active_].index;
}

void PictureWindow::showPicture(int index) {
    Pane& pane = panes_[active_];
    if (pane.pictureIds.empty())
        return;
    const int count = int(pane.pictureIds.size());
    // Wraps at both ends: with 5 pictures, -1 gives -1 + 5 = 4, the last, and 5 gives 0. The first
    // % may be negative in C++, hence the added count. The index is set before loading, so
    // stepping goes on from a picture that fails to load.
    pane.index = ((index % count) + count) % count;
    guard([this, &pane] { loadInto(pane.view, pane.pictureId()); });
    followView(view());
    updateTitle();
}

// The view is emptied first, so a failed read cannot leave the old picture under the new name. The
// file name is set before the type is checked, so the title can name a picture that has no known
// type.
void PictureWindow::loadInto(PictureView* view, qint64 pictureId) {
    view->clear();
    const CollectionStore::StoredPicture stored = store_.readPicture(pictureId);
    view->setProperty("fileName", stored.fileName);
    if (!stored.type)
        return;
    const PictureTurn turn = store_.pictureTurn(pictureId);
    // The preview stands in at once for a camera photo; a damaged one is left to the decoders.
    QImage coarse;
    const QByteArray preview = store_.readPreview(pictureId);
    if (!preview.isEmpty()) {
        try {
            // setPicture expects the coarse image already turned. Damage is refused here, so a
            // broken preview throws and leaves a null image, for which setPicture has the picture
            // itself decoded.
            coarse = turn.apply(JpegDecoder::decode(preview, {}, JpegDecoder::Damage::Refused));
        } catch (const Error&) {
            coarse = QImage();
        }
    }
    try {
        view->setPicture(EncodedPicture{*stored.type, stored.data, stored.scanIndex}, turn, coarse);
    } catch (const Error& error) {
        // Thrown anew with the file name, which the decoder's message need not contain.
        throw Error(QStringLiteral("无法显示图片“%1”：%2").arg(stored.fileName, error.message()));
    }
}

void PictureWindow::step(int by) {
    showPicture(currentIndex() + by);
}

// Turns by quarters, -1 to the left and 1 to the right, starting from the stored turn. The new
// turn is written before the panes are loaded again, because loadInto reads it from the store; the
// picture's own data stays as it is.
void PictureWindow::rotate(int quarters) {
    if (panes_[active_].pictureIds.empty())
        return;
    const qint64 pictureId = panes_[active_].pictureId();
    const PictureTurn turn = store_.pictureTurn(pictureId).turnedBy(quarters);
    store_.writeTurn(pictureId, turn);
    // The same picture may stand in several panes, and each of them has to show the new turn.
    for (const Pane& pane : panes_) {
        if (!pane.pictureIds.empty() && pane.pictureId() == pictureId)
            loadInto(pane.view, pictureId);
    }
    updateTitle();
    // Sent after the store holds the turn, so a receiver that reads it back gets the new one.
    emit turnChanged(pictureId);
    emit PictureTurnNotice::instance().turnStored(pictureId);
}

// Saves the stored bytes unchanged, so a turn made in the viewer is not part of the saved file.
void PictureWindow::savePictureAs() {
    if (panes_[active_].pictureIds.empty())
        return;
    const CollectionStore::StoredPicture stored = store_.readPicture(panes_[active_].pictureId());
    QFileDialog dialog(this, QStringLiteral("另存图片"));
    dialog.setObjectName(QStringLiteral("SavePictureDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(stored.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    const QString shown = QDir::toNativeSeparators(path);
    // Written whole or not at all: a failed save leaves no half picture, nor a file it replaced
    // damaged.
    QSaveFile file(path);
    // The order matters: commit, which puts the file in place, is reached only when every byte was
    // written. Otherwise the QSaveFile drops its temporary file when it goes out of scope.
    if (!file.open(QIODevice::WriteOnly) || file.write(stored.data) != stored.data.size() || !file.commit())
        throw Error(QStringLiteral("无法保存图片“%1”：%2").arg(shown, file.errorString()));
}

void PictureWindow::toggleFullScreen() {
    // Flips the full-screen bit alone, so a maximized window is maximized again afterwards.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void PictureWindow::setCompare(bool on) {
    // setChecked does not emit triggered, so this does not call setCompare again.
    actionCompare_->setChecked(on);
    actionAddComparePane_->setEnabled(on);
    if (!on) {
        // Panes go from the back until the first is left, whichever was active. Deleting a view
        // also takes it out of the layout.
        while (panes_.size() > 1) {
            delete panes_.back().view;
            panes_.pop_back();
        }
        // Must come before updateTitle, which reads the active pane: the old position may be gone.
        active_ = 0;
        updateTitle();
        return;
    }
    if (panes_.size() < 2)
        addPane();
}

void PictureWindow::addPane() {
    // `shown` refers into panes_, which grows in the other addPane. The ids are passed by value,
    // so they are copied before the vector can move its elements.
    const Pane& shown = panes_[active_];
    if (shown.pictureIds.empty())
        return;
    // The new pane starts on the picture after the one last used: the next to compare with.
    addPane(shown.pictureIds, (shown.index + 1) % int(shown.pictureIds.size()));
}

// Adds nothing once mostPanes is reached. Unlike showPicture it does not wrap `index`, so callers
// pass a position within a list that is not empty.
void PictureWindow::addPane(std::vector<qint64> pictureIds, int index) {
    if (panes_.size() >= mostPanes)
        return;
    // Taken before active_ moves on to the new pane, which has no zoom of its own to lead with.
    PictureView* leader = view();
    panes_.push_back(Pane{newPane(), std::move(pictureIds), index});
    active_ = panes_.size() - 1;
    actionAddComparePane_->setEnabled(panes_.size() < mostPanes);
    guard([this] { loadInto(view(), panes_[active_].pictureId()); });
    // Linked, the new pane starts at the zoom and place the others show.
    followView(leader);
    updateTitle();
}

void PictureWindow::compareWithOtherItem() {
    if (!catalogue_)
        return;
    ItemPicturePicker picker(store_, catalogue_(), this);
    if (picker.exec() != QDialog::Accepted)
        return;
    const std::optional<ItemPicturePicker::Choice> choice = picker.chosen();
    if (!choice)
        return;
    // Checked directly and not through setCompare(true), which would first add a pane with this
    // item's next picture when there is just one.
    actionCompare_->setChecked(true);
    if (panes_.size() < mostPanes) {
        addPane(choice->pictureIds, choice->index);
    } else {
        // Four panes already: the picked picture takes the place of the one last used.
        panes_[active_].pictureIds = choice->pictureIds;
        // The ids are replaced first, since showPicture wraps the index by their count.
        showPicture(choice->index);
    }
    // Needed on this way too, as setCompare, which enables the command otherwise, was not called.
    actionAddComparePane_->setEnabled(panes_.size() < mostPanes);
}

// Brings the other views to the leader's. Changing them can emit viewChanged, which leads back
// here; following_ stops that round. actionLinkViews_ is tested because the first pane is
// connected before the actions are built.
void PictureWindow::followView(PictureView* leader) {
    if (following_ || !actionLinkViews_ || !actionLinkViews_->isChecked())
        return;
    following_ = true;
    for (const Pane& pane : panes_) {
        if (pane.view == leader)
            continue;
        // Fitting is passed on as fitting, not as a zoom: pictures of different sizes fit at
        // different zooms. Otherwise the centre goes over as a fraction, so 0.5 is the middle of
        // each picture whatever its size.
        if (leader->isFitted())
            pane.view->fit();
        else
            pane.view->setView(leader->zoom(), leader->centreFraction());
    }
    following_ = false;
}

void PictureWindow::updateTitle() {
    const PictureView* shown = view();
    const QString name = shown->property("fileName").toString();
    // Without a picture size there is no zoom worth showing, so the title is the file name, or
    // "图片" if there is none.
    if (shown->pictureSize().isEmpty()) {
        setWindowTitle(name.isEmpty() ? QStringLiteral("图片") : name);
        return;
    }
    // The zoom is shown as a rounded percentage: 0.333 becomes 33%.
    setWindowTitle(QStringLiteral("%1 — %2 × %3 — %4%")
                       .arg(name)
                       .arg(shown->pictureSize().width())
                       .arg(shown->pictureSize().height())
                       .arg(qRound(shown->zoom() * 100)));
}

// A press or the focus in a view makes its pane the active one, on which the toolbar and keys act.
// The event is only watched and goes on to the view, so the same press can start a drag.
bool PictureWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn) {
        for (std::size_t pane = 0; pane < panes_.size(); ++pane) {
            if (panes_[pane].view == watched && active_ != pane) {
                active_ = pane;
                updateTitle();
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void PictureWindow::keyPressEvent(QKeyEvent* event) {
    // Escape first leaves full screen, then closes the viewer.
    if (event->key() == Qt::Key_Escape) {
        if (isFullScreen())
            toggleFullScreen();
        else
            close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void PictureWindow::closeEvent(QCloseEvent* event) {
    // A full-screen or maximized size is the screen's and not one the user chose, so the size
    // stored before is kept.
    if (!isFullScreen() && !isMaximized())
        programSettings().setValue(sizeKey, size());
    QMainWindow::closeEvent(event);
}

} // namespace koravel
