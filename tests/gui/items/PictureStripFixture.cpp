// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/gui/items/PictureStripFixture.h"

#include "core/picture/Picture.h"
#include "gui/widgets/PictureBox.h"
#include "tests/support/gui/Controls.h"
#include "tests/support/gui/FileChoice.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>

namespace koravel::test {

// Sets up a picture strip in a dialog of its own and works it as a user would, with clicks on its
// buttons and entries and with the real file dialog. addPicture queues chooseFile on a
// ModalAnswerer, which meets the file dialog that the add button opens. What came of it is read
// back from the strip's list or counted in the collection's pic table. The step made here passes
// over a widget that is no file dialog.
ModalAnswerer::Step chooseFile(const QString& path) {
    return [path](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog == nullptr)
            return;
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        chooseInFileDialog(dialog, path);
    };
}

PictureStripFixture::PictureStripFixture() : dialog_(std::make_unique<QDialog>()) {
    // The dialog is the strip's parent and deletes it, so strip_ is valid as long as dialog_
    // lives.
    strip_ = new PictureStrip(PictureStrip::Mode::Editor, dialog_.get());
    auto* layout = new QVBoxLayout(dialog_.get());
    layout->addWidget(strip_);
    dialog_->resize(300, 400);
    dialog_->show();
    QCoreApplication::processEvents();
    strip_->showPictures(collection.store, 7);
}

PictureBox* PictureStripFixture::box() const {
    return control<PictureBox>(strip_, "Image1");
}

QAbstractButton* PictureStripFixture::button(const char* name) const {
    return control<QAbstractButton>(strip_, name);
}

QListWidget* PictureStripFixture::list(const char* name) const {
    return control<QListWidget>(strip_, name);
}

PictureStripFixture::~PictureStripFixture() = default;

QString PictureStripFixture::pictureFile(const QString& name, const QByteArray& bytes) const {
    const QString path = QDir(pictures.path()).filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

void PictureStripFixture::addPicture(const QString& path, ModalAnswerer::Step afterwards) {
    // The steps are queued before the click: a modal dialog opened by it would otherwise have
    // nobody to answer it.
    ModalAnswerer answerer;
    answerer.then(chooseFile(path));
    if (afterwards)
        answerer.then(afterwards);
    button("RzBitBtn3")->click();
    answerer.waitDone();
}

QStringList PictureStripFixture::listed() const {
    QStringList names;
    QListWidget* files = list("RzListBox1");
    for (int row = 0; row < files->count(); ++row)
        names << files->item(row)->text();
    return names;
}

void PictureStripFixture::select(int row) {
    QListWidget* files = list("RzListBox1");
    // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to the
    // list.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                      files->visualItemRect(files->item(row)).center());
}

int PictureStripFixture::rows(const QString& where) const {
    // The condition is put into the SQL as it stands; the default 1 is true for every row.
    return collection.value(QStringLiteral("select count(*) as v from pic where ") + where).toInt();
}

QSize PictureStripFixture::placeholderSize() {
    return Picture::loadFromFile(QCoreApplication::applicationDirPath() + QStringLiteral("/nopic.jpg"))
        .size();
}

} // namespace koravel::test
