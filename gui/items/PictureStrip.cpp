// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/items/PictureStrip.h"

#include "core/Error.h"
#include "core/picture/PictureDecoder.h"
#include "core/picture/PicturePreview.h"
#include "core/store/CollectionStore.h"
#include "gui/application/CachedScrollBarStyle.h"
#include "gui/application/ErrorGuard.h"
#include "gui/application/MessageBox.h"
#include "gui/items/PictureAdding.h"
#include "gui/items/PictureOpenDialog.h"
#include "gui/pictures/PictureWindow.h"
#include "gui/pictures/ThumbnailSources.h"
#include "gui/widgets/BitButton.h"
#include "gui/widgets/PictureBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMimeData>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace koravel {
namespace {

// Shows one item's pictures from the lent store and holds an editor's additions and deletions
// until they are kept or dropped. Adding, deleting and turning all end in fillList(), which
// rebuilds both list widgets and pictureIds_ together, restarts the thumbnails and shows the
// selected picture. Showing tries the stored preview first and falls back to the picture's own
// data. List rows, pictureIds_ and thumbnail results are matched by position alone, so they must
// change together. showPictures() has to come first, since the store and the item number come from
// it.
BitButton* stripButton(QBoxLayout* column, const char* name, const QString& hint,
                       QStyle::StandardPixmap icon) {
    // The column must already be the layout of a widget, as it is in buildButtonColumn(): for a
    // layout without one parentWidget() is null, and the style is taken from it next.
    QWidget* buttons = column->parentWidget();
    auto* button =
        new BitButton(name, QString(), buttons->style()->standardIcon(icon), QSize(25, 25), buttons);
    // The hint names the button for assistive tools; the window does not show hints.
    button->setAccessibleName(hint);
    column->addWidget(button);
    return button;
}

// A thumbnail over its name: the strip shows one row of them.
constexpr QSize thumbnailSize{48, 36};

// Keeps the local files of a drop and skips other URLs: a file dropped together with a web link
// gives one path. An empty result, also for null data, tells both drop handlers that there is
// nothing to take.
QStringList droppedFiles(const QMimeData* data) {
    QStringList paths;
    if (data == nullptr)
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

} // namespace

PictureStrip::PictureStrip(Mode mode, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PictureStrip"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Image1 = new PictureBox(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    column->addWidget(Image1, 1);

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("PictureList"));
    strip->setFixedHeight(86);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (mode == Mode::Editor)
        row->addWidget(buildButtonColumn(strip));

    RzListBox1 = new QListWidget(strip);
    RzListBox1->setObjectName(QStringLiteral("RzListBox1"));
    RzListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    RzListBox1->setViewMode(QListView::IconMode);
    RzListBox1->setFlow(QListView::LeftToRight);
    RzListBox1->setWrapping(false);
    RzListBox1->setMovement(QListView::Static);
    RzListBox1->setIconSize(thumbnailSize);
    // Each cell is 48 + 64 = 112 wide and 36 + 22 = 58 high, room for the name under the icon. The
    // strip's fixed height of 86 leaves 28 below the single row for the frame and the horizontal
    // scroll bar.
    RzListBox1->setGridSize(QSize(thumbnailSize.width() + 64, thumbnailSize.height() + 22));
    RzListBox1->setTextElideMode(Qt::ElideMiddle);
    RzListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RzListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CachedScrollBarStyle::apply(RzListBox1);
    row->addWidget(RzListBox1, 1);
    // This list is in no layout and is hidden explicitly, since a child widget would otherwise
    // appear together with its parent.
    RzListBox2 = new QListWidget(strip);
    RzListBox2->setObjectName(QStringLiteral("RzListBox2"));
    RzListBox2->hide();
    column->addWidget(strip);

    connect(RzListBox1, &QListWidget::itemSelectionChanged, this,
            [this] { guard([this] { showSelectedPicture(); }); });
    connect(RzListBox1, &QListWidget::itemActivated, this, [this] { guard([this] { openViewer(); }); });
    connect(Image1, &PictureBox::activated, this, [this] { guard([this] { openViewer(); }); });
    // Results arrive singly while the event loop runs. The index is that of the source, taken from
    // pictureIds_, and so also the row. A null image leaves the entry with its name alone.
    connect(&thumbnails_, &QFutureWatcherBase::resultReadyAt, this, [this](int index) {
        const Thumbnail made = thumbnails_.resultAt(index);
        if (index < RzListBox1->count() && !made.image.isNull())
            RzListBox1->item(index)->setIcon(QIcon(QPixmap::fromImage(made.image)));
    });
    if (mode == Mode::Editor)
        setAcceptDrops(true);
    // Queued: the picture is read, and a failure reported, after the resize is done.
    connect(
        Image1, &PictureBox::previewOutgrown, this, [this] { guard([this] { replaceOutgrownPreview(); }); },
        Qt::QueuedConnection);
}

QWidget* PictureStrip::buildButtonColumn(QWidget* strip) {
    auto* buttons = new QWidget(strip);
    buttons->setObjectName(QStringLiteral("PictureButtons"));
    // The width of 41 less the two side margins of 8 leaves 25, the width stripButton() gives its
    // buttons.
    buttons->setFixedWidth(41);
    // Without this a plain child widget does not paint its palette's window colour, and the white
    // set below would not show.
    buttons->setAutoFillBackground(true);
    QPalette white = buttons->palette();
    white.setColor(QPalette::Window, Qt::white);
    buttons->setPalette(white);
    auto* column = new QVBoxLayout(buttons);
    column->setContentsMargins(8, 8, 8, 0);
    column->setSpacing(7);
    RzBitBtn3 = stripButton(column, "RzBitBtn3", QStringLiteral("添加图片"), QStyle::SP_FileDialogNewFolder);
    RzBitBtn4 = stripButton(column, "RzBitBtn4", QStringLiteral("删除图片"), QStyle::SP_TrashIcon);
    column->addStretch(1);
    connect(RzBitBtn3, &QAbstractButton::clicked, this, [this] { guard([this] { addPictures(); }); });
    connect(RzBitBtn4, &QAbstractButton::clicked, this,
            [this] { guard([this] { deleteSelectedPicture(); }); });
    return buttons;
}

// Forgets the recorded changes without touching the database, so an edit must be kept or dropped
// before this call. The clearing comes before the refill because fillList() leaves out the
// pictures in removed_.
void PictureStrip::showPictures(CollectionStore& store, int itemId) {
    store_ = &store;
    itemId_ = itemId;
    added_.clear();
    removed_.clear();
    refreshList();
}

std::vector<CollectionStore::PictureEntry> PictureStrip::listedPictures() const {
    std::vector<CollectionStore::PictureEntry> listed;
    for (std::size_t row = 0; row < pictureIds_.size(); ++row)
        listed.push_back({pictureIds_[row], RzListBox1->item(int(row))->text()});
    return listed;
}

// Neither added_ nor removed_ is cleared here, so hasChanges() answers as before until
// showPictures() starts over.
void PictureStrip::keepChanges() {
    for (const qint64 pictureId : removed_)
        store().deletePicture(pictureId);
    store().keepPendingPictures(itemId_);
}

void PictureStrip::dropChanges() {
    store().discardPendingPictures(itemId_);
}

void PictureStrip::setListBackground(const QColor& colour) {
    QPalette colours = RzListBox1->palette();
    colours.setColor(QPalette::Base, colour);
    RzListBox1->setPalette(colours);
}

// The other methods reach the store through here, so a strip used before showPictures() throws an
// Error instead of following a null pointer.
CollectionStore& PictureStrip::store() const {
    if (store_ == nullptr)
        throw Error(QStringLiteral("图片列表没有数据库连接"));
    return *store_;
}

std::optional<qint64> PictureStrip::selectedPictureId() const {
    const QList<QListWidgetItem*> selected = RzListBox1->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    const auto row = static_cast<std::size_t>(RzListBox1->row(selected.first()));
    // QListWidget::row() gives -1 for an entry it does not hold; cast to size_t that is a huge
    // number, so this one check covers it too.
    if (row >= pictureIds_.size())
        return std::nullopt;
    return pictureIds_[row];
}

void PictureStrip::refreshList() {
    fillList(std::nullopt);
}

void PictureStrip::fillList(std::optional<qint64> selected) {
    // Thumbnails are set by row number, so the old run has to end before the rows change, or its
    // images could land on other pictures' entries.
    thumbnails_.cancel();
    thumbnails_.waitForFinished();
    {
        // The selection made here is shown once, at the end, not for every row appended.
        const QSignalBlocker blocker(RzListBox1);
        RzListBox1->clear();
        RzListBox2->clear();
        pictureIds_.clear();
        // Only the names and IDs: a picture's data is read when it is shown.
        int selectedRow = 0;
        for (const CollectionStore::PictureEntry& entry : store().pictures(itemId_)) {
            if (std::find(removed_.begin(), removed_.end(), entry.id) != removed_.end())
                continue;
            // The count before the entry is appended is the row it will get. With pictures 5, 8
            // and 9, of which 8 is removed and 9 selected, the count at 9 is 1, so row 1 is
            // chosen. An empty `selected` equals no ID, which leaves row 0.
            if (selected == entry.id)
                selectedRow = RzListBox1->count();
            RzListBox1->addItem(entry.fileName);
            RzListBox2->addItem(QString::number(entry.id));
            pictureIds_.push_back(entry.id);
        }
        if (pictureIds_.empty())
            showPlaceholder();
        else
            RzListBox1->setCurrentRow(selectedRow);
    }
    startThumbnails();
    // Called directly because the signals were blocked above. With no entries it returns at once
    // and the placeholder stays.
    showSelectedPicture();
    emit picturesChanged();
}

// The size is in device pixels: at a ratio of 2 the 48 by 36 icon is made as 96 by 72 and stays
// sharp.
void PictureStrip::startThumbnails() {
    thumbnails_.setFuture(ThumbnailMaker::startTurned(thumbnailSources(store(), pictureIds_),
                                                      thumbnailSize * devicePixelRatioF()));
}

void PictureStrip::showPlaceholder() {
    // Always from the program's own directory: the working directory is the collection folder,
    // and a file dialog may have moved it since.
    Image1->setPicture(Picture::loadFromFile(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("nopic.jpg"))));
}

void PictureStrip::showSelectedPicture() {
    const std::optional<qint64> pictureId = selectedPictureId();
    if (!pictureId)
        return;
    const PreviewShown preview = showPreview(*pictureId);
    if (preview == PreviewShown::Yes)
        return;
    const std::optional<EncodedPicture> picture = showStoredPicture(*pictureId);
    // A preview that was only too small is still good for a smaller box, so it is kept; only a
    // missing one is made anew.
    if (preview == PreviewShown::Missing && picture)
        remakePreview(*pictureId, *picture);
}

PictureStrip::PreviewShown PictureStrip::showPreview(qint64 pictureId) {
    // Read outside the try block: an Error from here reaches the caller, while one from decoding
    // or from the turn counts as a missing preview.
    const QByteArray stored = store().readPreview(pictureId);
    if (stored.isEmpty())
        return PreviewShown::Missing;
    // A preview is only a quicker way to the picture: a damaged one leaves the picture to be read.
    try {
        const Picture preview = Picture::fromStoredData(stored, PictureKind::Jpeg);
        const PictureTurn turn = store().pictureTurn(pictureId);
        // The size is compared as turned, since a quarter turn swaps the sides: 400 by 300 is then
        // shown as 300 by 400.
        if (!Image1->previewCovers(turn.shownSize(preview.size())))
            return PreviewShown::TooSmall;
        Image1->setPreview(preview, turn);
        return PreviewShown::Yes;
    } catch (const Error&) {
        return PreviewShown::Missing;
    }
}

std::optional<EncodedPicture> PictureStrip::showStoredPicture(qint64 pictureId) {
    const CollectionStore::StoredPicture stored = store().readPicture(pictureId);
    // Emptied before decoding, so that data without a known type, or a picture that fails to load,
    // does not leave the previous picture beside the new selection.
    Image1->clear();
    if (!stored.type)
        return std::nullopt;
    const EncodedPicture picture{*stored.type, stored.data};
    try {
        Image1->setPicture(picture, store().pictureTurn(pictureId));
    } catch (const Error& error) {
        throw Error(QStringLiteral("无法读取保存的图片：%1").arg(error.message()));
    }
    return picture;
}

void PictureStrip::remakePreview(qint64 pictureId, const EncodedPicture& picture) {
    // The picture is shown already; a preview that cannot be stored now (a read-only or busy
    // database) is made again at a later showing, so there is nothing to report.
    try {
        // When nothing comes back nothing is written, so the next showing finds the preview
        // missing and tries again.
        const QByteArray preview = PicturePreview::make(picture);
        if (!preview.isEmpty())
            store().writePreview(pictureId, preview);
    } catch (const Error&) {
    }
}

void PictureStrip::replaceOutgrownPreview() {
    const std::optional<qint64> pictureId = selectedPictureId();
    // Asked again because the call is queued: by now another picture, or none, may be selected, or
    // the box may already show the picture itself.
    if (Image1->showsPreview() && pictureId)
        showStoredPicture(*pictureId);
}

void PictureStrip::addPictures() {
    // Called only for its check: without a store this throws before the dialog opens.
    store();
    PictureOpenDialog dialog(this);
    dialog.exec();
    const QStringList paths = dialog.chosenFiles();
    if (paths.isEmpty())
        refreshList();
    else
        addFiles(paths);
}

void PictureStrip::addFiles(const QStringList& paths) {
    const std::vector<qint64> stored = PictureAdding::run(this, store().path(), itemId_, paths, removed_);
    added_.insert(added_.end(), stored.begin(), stored.end());
    // If the second of three files is refused, two IDs come back and the third file's picture is
    // selected. If none was stored, the first entry is.
    fillList(stored.empty() ? std::nullopt : std::optional(stored.back()));
}

// A drag without a local file is not accepted, so no drop follows. Only the editor's strip gets
// these events, as the constructor turns drops on for that mode alone.
void PictureStrip::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void PictureStrip::dropEvent(QDropEvent* event) {
    const QStringList paths = droppedFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    // Answered before the files are added, since the batch runs an event loop of its own; the
    // lambda holds its own copy of the paths.
    event->acceptProposedAction();
    guard([this, paths] { addFiles(paths); });
}

void PictureStrip::openViewer() {
    const std::optional<qint64> pictureId = selectedPictureId();
    if (!pictureId)
        return;
    auto* viewer = PictureWindow::open(store(), pictureIds_, RzListBox1->currentRow(), window());
    if (catalogue_)
        viewer->setCatalogue(catalogue_);
    // A turn changes the thumbnail and the shown picture, so the lists are filled again. The
    // selected ID is read before fillList() clears them, which keeps the selection.
    connect(viewer, &PictureWindow::turnChanged, this,
            [this] { guard([this] { fillList(selectedPictureId()); }); });
}

void PictureStrip::deleteSelectedPicture() {
    const std::optional<qint64> pictureId = selectedPictureId();
    if (!pictureId)
        return;
    if (MessageBox::ask(MessageBox::Kind::Information,
                        QStringLiteral("图片一旦删除则无法取消，\n\r您依然确定要删除这个图片吗?"),
                        MessageBox::Answer::No) != MessageBox::Answer::Yes)
        return;
    const auto added = std::find(added_.begin(), added_.end(), *pictureId);
    if (added != added_.end()) {
        // The database goes first: if the deletion throws, added_ still names the picture.
        // Deleting the only picture added, with none removed, makes hasChanges() false again.
        store().deletePicture(*pictureId);
        added_.erase(added);
    } else {
        removed_.push_back(*pictureId);
    }
    refreshList();
}

} // namespace koravel
