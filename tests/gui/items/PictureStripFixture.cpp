#include "tests/gui/items/PictureStripFixture.h"

#include "gui/widgets/BitButton.h"
#include "core/picture/Picture.h"
#include "gui/widgets/PictureBox.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QTest>
#include <QVBoxLayout>

namespace koravel::test {

ModalAnswerer::Step chooseFile(const QString& path) {
    return [path](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog == nullptr)
            return;
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        static_cast<QDialog*>(dialog)->accept();
    };
}

PictureStripFixture::PictureStripFixture() : dialog_(std::make_unique<QDialog>()) {
    strip_ = new PictureStrip(PictureStrip::Mode::Editor, dialog_.get());
    auto* layout = new QVBoxLayout(dialog_.get());
    layout->addWidget(strip_);
    dialog_->resize(300, 400);
    strip_->setConnection(&collection.connection);
    strip_->setCollID(7);
    dialog_->show();
    QCoreApplication::processEvents();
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
    ModalAnswerer answerer;
    answerer.then(chooseFile(path));
    if (afterwards)
        answerer.then(afterwards);
    strip_->RzBitBtn3->click();
    answerer.waitDone();
}

QStringList PictureStripFixture::listed() const {
    QStringList names;
    for (int row = 0; row < strip_->RzListBox1->count(); ++row)
        names << strip_->RzListBox1->item(row)->text();
    return names;
}

void PictureStripFixture::select(int row) {
    QListWidget* list = strip_->RzListBox1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

int PictureStripFixture::rows(const QString& where) const {
    return collection.value(QStringLiteral("select count(*) as v from pic where ") + where).toInt();
}

QSize PictureStripFixture::placeholderSize() {
    return Picture::loadFromFile(QCoreApplication::applicationDirPath() + QStringLiteral("/nopic.jpg"))
        .size();
}

} // namespace koravel::test
