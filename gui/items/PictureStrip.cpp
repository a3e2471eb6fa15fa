// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/items/PictureStrip.h"

#include "core/Error.h"
#include "core/picture/PicturePreview.h"
#include "core/store/CollectionStore.h"
#include "gui/items/PictureOpenDialog.h"
#include "gui/widgets/BitButton.h"
#include "gui/widgets/ErrorGuard.h"
#include "gui/widgets/MessageBox.h"
#include "gui/widgets/PictureBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace koravel {
namespace {

BitButton* stripButton(QWidget* column, const char* name, const QString& hint, QStyle::StandardPixmap icon,
                       int top) {
    auto* button =
        new BitButton(name, QString(), column->style()->standardIcon(icon), QRect(8, top, 25, 25), column);
    // The hint names the button for assistive tools; the window does not show hints.
    button->setAccessibleName(hint);
    return button;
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
    strip->setFixedHeight(70);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (mode == Mode::Editor)
        row->addWidget(buildButtonColumn(strip));

    RzListBox1 = new QListWidget(strip);
    RzListBox1->setObjectName(QStringLiteral("RzListBox1"));
    RzListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    row->addWidget(RzListBox1, 1);
    RzListBox2 = new QListWidget(strip);
    RzListBox2->setObjectName(QStringLiteral("RzListBox2"));
    RzListBox2->hide();
    column->addWidget(strip);

    connect(RzListBox1, &QListWidget::itemSelectionChanged, this,
            [this] { guard([this] { RzListBox1Click(); }); });
    // Queued: the picture is read, and a failure reported, after the resize is done.
    connect(
        Image1, &PictureBox::previewOutgrown, this, [this] { guard([this] { replaceOutgrownPreview(); }); },
        Qt::QueuedConnection);
}

QWidget* PictureStrip::buildButtonColumn(QWidget* strip) {
    auto* buttons = new QWidget(strip);
    buttons->setObjectName(QStringLiteral("PictureButtons"));
    buttons->setFixedWidth(41);
    buttons->setAutoFillBackground(true);
    QPalette white = buttons->palette();
    white.setColor(QPalette::Window, Qt::white);
    buttons->setPalette(white);
    RzBitBtn3 =
        stripButton(buttons, "RzBitBtn3", QStringLiteral("添加图片"), QStyle::SP_FileDialogNewFolder, 8);
    RzBitBtn4 = stripButton(buttons, "RzBitBtn4", QStringLiteral("删除图片"), QStyle::SP_TrashIcon, 40);
    connect(RzBitBtn3, &QAbstractButton::clicked, this, [this] { guard([this] { RzBitBtn3Click(); }); });
    connect(RzBitBtn4, &QAbstractButton::clicked, this, [this] { guard([this] { RzBitBtn4Click(); }); });
    return buttons;
}

void PictureStrip::showPictures(CollectionStore& store, int itemId) {
    store_ = &store;
    itemId_ = itemId;
    refreshpiclist();
}

void PictureStrip::setListBackground(const QColor& colour) {
    QPalette colours = RzListBox1->palette();
    colours.setColor(QPalette::Base, colour);
    RzListBox1->setPalette(colours);
}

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
    if (row >= pictureIds_.size())
        return std::nullopt;
    return pictureIds_[row];
}

void PictureStrip::refreshpiclist() {
    {
        // The selection made here is shown once, at the end, not for every row appended.
        const QSignalBlocker blocker(RzListBox1);
        RzListBox1->clear();
        RzListBox2->clear();
        pictureIds_.clear();
        // Only the names and IDs: a picture's data is read when it is shown.
        for (const CollectionStore::PictureEntry& entry : store().pictures(itemId_)) {
            RzListBox1->addItem(entry.fileName);
            RzListBox2->addItem(QString::number(entry.id));
            pictureIds_.push_back(entry.id);
        }
        if (pictureIds_.empty())
            showPlaceholder();
        else
            RzListBox1->setCurrentRow(0);
    }
    RzListBox1Click();
}

void PictureStrip::showPlaceholder() {
    // Always from the program's own directory: the working directory is the collection folder,
    // and a file dialog may have moved it since.
    Image1->setPicture(Picture::loadFromFile(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("nopic.jpg"))));
}

void PictureStrip::RzListBox1Click() {
    const std::optional<qint64> pictureId = selectedPictureId();
    if (!pictureId)
        return;
    const PreviewShown preview = showPreview(*pictureId);
    if (preview == PreviewShown::Yes)
        return;
    const std::optional<Picture> picture = showStoredPicture(*pictureId);
    if (preview == PreviewShown::Missing && picture)
        remakePreview(*pictureId, *picture);
}

PictureStrip::PreviewShown PictureStrip::showPreview(qint64 pictureId) {
    const QByteArray stored = store().readPreview(pictureId);
    if (stored.isEmpty())
        return PreviewShown::Missing;
    // A preview is only a quicker way to the picture: a damaged one leaves the picture to be read.
    try {
        const Picture preview = Picture::fromStoredData(stored, PictureKind::Jpeg);
        if (!Image1->previewCovers(preview.size()))
            return PreviewShown::TooSmall;
        Image1->setPreview(preview);
        return PreviewShown::Yes;
    } catch (const Error&) {
        return PreviewShown::Missing;
    }
}

std::optional<Picture> PictureStrip::showStoredPicture(qint64 pictureId) {
    const CollectionStore::StoredPicture stored = store().readPicture(pictureId);
    Image1->clear();
    if (!stored.kind)
        return std::nullopt;
    const Picture picture = Picture::fromStoredData(stored.data, *stored.kind);
    Image1->setPicture(picture);
    return picture;
}

void PictureStrip::remakePreview(qint64 pictureId, const Picture& picture) {
    if (!PicturePreview::isMadeFor(picture))
        return;
    // The picture is shown already; a preview that cannot be stored now (a read-only or busy
    // database) is made again at a later showing, so there is nothing to report.
    try {
        store().writePreview(pictureId, PicturePreview::make(picture));
    } catch (const Error&) {
    }
}

void PictureStrip::replaceOutgrownPreview() {
    const std::optional<qint64> pictureId = selectedPictureId();
    if (Image1->showsPreview() && pictureId)
        showStoredPicture(*pictureId);
}

void PictureStrip::RzBitBtn3Click() {
    CollectionStore& pictures = store();
    PictureOpenDialog dialog(this);
    dialog.exec();
    const QString path = dialog.chosenFile();
    if (!path.isEmpty()) {
        const Picture picture = Picture::loadFromFile(path);
        Image1->setPicture(picture);
        // Without its preview a picture is still shown, only read in full.
        pictures.addPicture(itemId_, QFileInfo(path).fileName(), picture, PicturePreview::make(picture));
    }
    refreshpiclist();
}

void PictureStrip::RzBitBtn4Click() {
    const std::optional<qint64> pictureId = selectedPictureId();
    if (!pictureId)
        return;
    if (MessageBox::ask(MessageBox::Kind::Information,
                        QStringLiteral("图片一旦删除则无法取消，\n\r您依然确定要删除这个图片吗?")) !=
        MessageBox::Answer::Yes)
        return;
    store().deletePicture(*pictureId);
    refreshpiclist();
}

} // namespace koravel
