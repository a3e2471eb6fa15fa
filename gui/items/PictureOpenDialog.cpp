// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/items/PictureOpenDialog.h"

#include "core/Error.h"
#include "core/picture/PictureDecoder.h"
#include "core/picture/PictureFileReader.h"
#include "gui/application/MessageBox.h"
#include "gui/widgets/PictureBox.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>

#include <algorithm>

namespace koravel {
namespace {

struct PictureFilter {
    QString caption;
    QString patterns;
};

// Qt reads a filter's patterns from between its parentheses, separated by blanks, so the
// "All" caption with its semicolons would match nothing. The dialog therefore filters by the
// blank-separated patterns and shows the captions over them in its filter list; selectNameFilter()
// and selectedNameFilter() then speak of the captions. Qt's file dialog
// matches the patterns without regard to letter case, as the desktop's dialogs do.
const QList<PictureFilter>& pictureFilters() {
    static const QList<PictureFilter> filters{
        {QStringLiteral("All (*.jpg;*.jpeg;*.bmp;)"), QStringLiteral("All (*.jpg *.jpeg *.bmp)")},
        {QStringLiteral("JPEG Image File (*.jpg)"), QStringLiteral("JPEG Image File (*.jpg)")},
        {QStringLiteral("JPEG Image File (*.jpeg)"), QStringLiteral("JPEG Image File (*.jpeg)")},
        {QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("Bitmaps (*.bmp)")},
        {QStringLiteral("其他图片 (*.png;*.gif;*.tif;*.tiff;*.webp;*.heic;*.heif)"),
         QStringLiteral("其他图片 (*.png *.gif *.tif *.tiff *.webp *.heic *.heif)")},
    };
    return filters;
}

// The folder of the file picked last, for the whole run, as the desktop's dialogs remember it.
QString& lastFolder() {
    static QString folder;
    return folder;
}

} // namespace

PictureOpenDialog::PictureOpenDialog(QWidget* parent) : QFileDialog(parent), preview_(new PictureBox(this)) {
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    if (!lastFolder().isEmpty())
        setDirectory(lastFolder());

    QStringList patterns;
    for (const PictureFilter& filter : pictureFilters())
        patterns << filter.patterns;
    setNameFilters(patterns);
    if (auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        for (int i = 0; i < types->count() && i < pictureFilters().size(); ++i)
            types->setItemText(i, pictureFilters()[i].caption);
    }
    selectNameFilter(pictureFilters().first().caption);
    selectFile(QStringLiteral(".jpg"));

    preview_->setObjectName(QStringLiteral("preview"));
    preview_->setFixedWidth(200);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(preview_, 0, grid->columnCount(), grid->rowCount(), 1);
    connect(this, &QFileDialog::currentChanged, this, &PictureOpenDialog::showPreview);
    connect(this, &QFileDialog::accepted, this, &PictureOpenDialog::rememberFolder);
}

QStringList PictureOpenDialog::filterCaptions() {
    QStringList captions;
    for (const PictureFilter& filter : pictureFilters())
        captions << filter.caption;
    return captions;
}

QStringList PictureOpenDialog::chosenFiles() const {
    if (result() != QDialog::Accepted)
        return QStringList();
    return chosen_;
}

QStringList PictureOpenDialog::typedNames() const {
    const auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString text = field != nullptr ? field->text() : QString();
    if (!text.contains(QLatin1Char('"')))
        return text.trimmed().isEmpty() ? QStringList() : QStringList{text};
    QStringList names;
    const QStringList parts = text.split(QLatin1Char('"'));
    // Between the quotes: every other part, from the second on.
    for (qsizetype part = 1; part < parts.size(); part += 2) {
        if (!parts[part].isEmpty())
            names << parts[part];
    }
    return names;
}

void PictureOpenDialog::accept() {
    const QStringList names = typedNames();
    const QDir folder = directory();
    QStringList paths;
    for (const QString& name : names)
        paths << QDir::cleanPath(folder.absoluteFilePath(name));
    // A folder to open, a pattern to filter by and an empty field are Qt's dialog's to handle.
    const bool pattern = std::any_of(names.begin(), names.end(), [](const QString& name) {
        return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
    });
    if (paths.isEmpty() || pattern || (paths.size() == 1 && QFileInfo(paths.front()).isDir())) {
        QFileDialog::accept();
        return;
    }
    QStringList missing;
    for (const QString& path : paths) {
        if (!QFileInfo(path).isFile())
            missing << QFileInfo(path).fileName();
    }
    if (!missing.isEmpty()) {
        MessageBox::message(QStringLiteral("找不到这些图片文件：%1").arg(missing.join(QStringLiteral("、"))));
        return;
    }
    chosen_ = paths;
    QDialog::accept();
}

void PictureOpenDialog::showPreview(const QString& path) {
    // The preview is a courtesy: a file that does not load as a picture just shows nothing. The
    // reader refuses a huge file before reading it, so a mistaken click costs nothing.
    preview_->clear();
    if (!QFileInfo(path).isFile())
        return;
    try {
        const EncodedPicture picture = PictureFileReader::read(path);
        preview_->setPicture(picture, PictureTurn{PictureDecoder::orientation(picture), 0});
    } catch (const Error&) {
        preview_->clear();
    }
}

void PictureOpenDialog::rememberFolder() {
    const QStringList chosen = chosenFiles();
    if (!chosen.isEmpty())
        lastFolder() = QFileInfo(chosen.first()).absolutePath();
}

} // namespace koravel
