#include "gui/items/PictureStrip.h"

#include "gui/widgets/BitButton.h"
#include "core/database/DatabaseConnection.h"
#include "core/database/DatabaseQuery.h"
#include "core/Error.h"
#include "gui/widgets/ErrorGuard.h"
#include "gui/widgets/MessageBox.h"
#include "core/picture/Picture.h"
#include "gui/widgets/PictureBox.h"
#include "core/picture/PicturePreview.h"
#include "gui/items/PictureOpenDialog.h"
#include "core/store/PicturePreviews.h"
#include "core/store/Statements.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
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

DatabaseConnection& PictureStrip::connection() const {
    if (connection_ == nullptr)
        throw Error(QStringLiteral("图片列表没有数据库连接"));
    return *connection_;
}

QString PictureStrip::selectedPictureId() const {
    const QList<QListWidgetItem*> selected = RzListBox1->selectedItems();
    if (selected.isEmpty())
        return QString();
    QListWidgetItem* id = RzListBox2->item(RzListBox1->row(selected.first()));
    return id == nullptr ? QString() : id->text();
}

void PictureStrip::refreshpiclist() {
    {
        // The selection made here is shown once, at the end, not for every row appended.
        const QSignalBlocker blocker(RzListBox1);
        RzListBox1->clear();
        RzListBox2->clear();
        // Only the names and IDs: a picture's data is read when it is shown.
        DatabaseQuery query(connection());
        Statements::pictureNameList(query, collId_);
        query.open();
        if (query.recordCount() != 0) {
            for (; !query.isEndOfResult(); query.next()) {
                RzListBox1->addItem(query.readText(QStringLiteral("FileName")));
                RzListBox2->addItem(query.readText(QStringLiteral("ID")));
            }
            RzListBox1->setCurrentRow(0);
        } else {
            showPlaceholder();
        }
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
    const QString pictureId = selectedPictureId();
    if (pictureId.isEmpty())
        return;
    const PreviewShown preview = showPreview(pictureId);
    if (preview == PreviewShown::Yes)
        return;
    const std::optional<Picture> picture = showStoredPicture(pictureId);
    if (preview == PreviewShown::Missing && picture)
        remakePreview(pictureId, *picture);
}

PictureStrip::PreviewShown PictureStrip::showPreview(const QString& pictureId) {
    const QByteArray stored = PicturePreviews(connection()).read(pictureId);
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

std::optional<Picture> PictureStrip::showStoredPicture(const QString& pictureId) {
    DatabaseQuery query(connection());
    Statements::pictureRead(query, pictureId);
    query.open();
    Image1->clear();
    // Only the exact tags are pictures; rows of other kinds (icons, metafiles) stay blank.
    const std::optional<PictureKind> kind = Picture::kindForTypeTag(query.readText(QStringLiteral("exc")));
    if (!kind)
        return std::nullopt;
    const Picture picture = Picture::fromStoredData(query.readBytes(QStringLiteral("pic")), *kind);
    Image1->setPicture(picture);
    return picture;
}

void PictureStrip::remakePreview(const QString& pictureId, const Picture& picture) {
    if (!PicturePreview::isMadeFor(picture))
        return;
    // The picture is shown already; a preview that cannot be stored now (a read-only or busy
    // database) is made again at a later showing, so there is nothing to report.
    try {
        PicturePreviews(connection()).write(pictureId, PicturePreview::make(picture));
    } catch (const Error&) {
    }
}

void PictureStrip::replaceOutgrownPreview() {
    const QString pictureId = selectedPictureId();
    if (Image1->showsPreview() && !pictureId.isEmpty())
        showStoredPicture(pictureId);
}

void PictureStrip::RzBitBtn3Click() {
    DatabaseQuery query(connection());
    Statements::pictureAdd(query);
    query.open();
    query.append();
    PictureOpenDialog dialog(this);
    dialog.exec();
    const QString path = dialog.chosenFile();
    if (!path.isEmpty()) {
        const Picture picture = Picture::loadFromFile(path);
        Image1->setPicture(picture);
        const QByteArray preview = PicturePreview::make(picture);
        query.writeBytes(QStringLiteral("pic"), picture.storedData());
        const QString tag = picture.typeTag();
        if (!tag.isNull())
            query.writeText(QStringLiteral("exc"), tag);
        query.writeInt(QStringLiteral("collid"), collId_);
        query.writeText(QStringLiteral("FileName"), QFileInfo(path).fileName());
        query.post();
        // Without its preview a picture is still shown, only read in full.
        if (!preview.isEmpty())
            PicturePreviews(connection()).write(query.readText(QStringLiteral("ID")), preview);
    }
    refreshpiclist();
}

void PictureStrip::RzBitBtn4Click() {
    const QString pictureId = selectedPictureId();
    if (pictureId.isEmpty())
        return;
    if (MessageBox::ask(MessageBox::Kind::Information,
                        QStringLiteral("图片一旦删除则无法取消，\n\r您依然确定要删除这个图片吗?")) !=
        MessageBox::Answer::Yes)
        return;
    DatabaseQuery query(connection());
    // On a database made before previews existed the table appears here, empty.
    Statements::previewTableCreate(query);
    query.execute();
    Statements::previewDelete(query, pictureId);
    query.execute();
    Statements::pictureDelete(query, pictureId);
    query.execute();
    refreshpiclist();
}

} // namespace koravel
