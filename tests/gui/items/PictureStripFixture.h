// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "gui/items/PictureStrip.h"
#include "tests/core/store/CollectionFolder.h"
#include "tests/support/gui/ModalAnswerer.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <memory>

class QAbstractButton;
class QListWidget;

namespace koravel {
class PictureBox;
}

namespace koravel::test {

// The editor's picture strip inside a dialog of its own, on a new collection database, for item
// ID 7. Picture files for it are made in a folder apart from the collection folder.
class PictureStripFixture {
public:
    PictureStripFixture();
    ~PictureStripFixture();

    PictureStrip& strip() { return *strip_; }
    // The strip's controls, by their names.
    PictureBox* box() const;
    QAbstractButton* button(const char* name) const;
    QListWidget* list(const char* name) const;

    // Writes a picture file into the pictures folder and returns its path.
    QString pictureFile(const QString& name, const QByteArray& bytes) const;

    // Presses the add button and picks `path` in the real file dialog; an empty path cancels.
    // `afterwards` answers whatever box the addition raises.
    void addPicture(const QString& path, ModalAnswerer::Step afterwards = {});

    QStringList listed() const;
    // Selects an entry as a click does.
    void select(int row);

    // Counts the pic rows that match a condition.
    int rows(const QString& where = QStringLiteral("1")) const;

    // The size of the placeholder in the program's directory.
    static QSize placeholderSize();

    CollectionFolder collection;
    QTemporaryDir pictures;

private:
    std::unique_ptr<QDialog> dialog_;
    PictureStrip* strip_;
};

// A step that picks `path` in the picture-open dialog, or cancels it for an empty path.
ModalAnswerer::Step chooseFile(const QString& path);

} // namespace koravel::test
