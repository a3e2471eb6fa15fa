// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/picture/ThumbnailMaker.h"
#include "core/xml/XmlDocument.h"

#include <QDialog>
#include <QFutureWatcher>

#include <optional>
#include <vector>

class QListWidget;
class QPushButton;

namespace koravel {

class CollectionStore;
class VirtualNode;
class VirtualStringTree;

// The picture of another item to compare with: the catalogue's tree as the main window shows it
// (PickerTree, its nodes made as categories open), and the pictures of the item chosen in it,
// each a thumbnail made off the GUI thread over its file name (PickerPictures). Only a picture
// can be accepted.
class ItemPicturePicker : public QDialog {
    Q_OBJECT
public:
    // `store` and the document `topLevel` belongs to are lent for the dialog's life.
    ItemPicturePicker(CollectionStore& store, const XmlNode& topLevel, QWidget* parent = nullptr);
    ~ItemPicturePicker() override;

    struct Choice {
        // The pictures of the chosen item, in their order, and the position of the one chosen.
        std::vector<qint64> pictureIds;
        int index = 0;
    };
    // The chosen picture, once accepted.
    std::optional<Choice> chosen() const;

    static QString caption() { return QStringLiteral("选择对比的图片"); }

private:
    void showPicturesOf(VirtualNode* node);

    CollectionStore& store_;
    XmlNode topLevel_;
    std::vector<qint64> pictureIds_;
    VirtualStringTree* PickerTree;
    QListWidget* PickerPictures;
    QPushButton* ok_;
    QFutureWatcher<Thumbnail> thumbnails_;
};

} // namespace koravel
