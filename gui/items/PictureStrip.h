// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/picture/Picture.h"
#include "core/picture/PictureTurn.h"
#include "core/picture/ThumbnailMaker.h"
#include "core/store/CollectionStore.h"
#include "core/xml/XmlDocument.h"

#include <QFutureWatcher>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QListWidget;

namespace koravel {

class BitButton;
class PictureBox;

// The pictures of one item as both item windows show them: the picture box Image1 above, and
// below it a strip with a thumbnail of each picture over its file name. The editor's strip also
// has a white column at its left with the add (RzBitBtn3) and delete (RzBitBtn4) buttons, and
// takes picture files dropped onto it from a file manager. The thumbnails are made off the GUI
// thread from the previews, each turned as its picture is shown. A double click or Enter on the
// box or on an entry opens the picture viewer on that picture.
//
// RzListBox1 lists the file names, RzListBox2 (never shown) the picture IDs, both filled together
// so that position n of each belongs to the same picture. Selecting an entry, by mouse or
// keyboard, shows its picture; only that picture's data is read. A large JPEG is shown through
// its preview (PicturePreview) while that covers the picture box, without reading the picture's
// own data; when the box grows past the preview, the picture is read. A large JPEG without a
// preview that can be shown (none stored, one not to be trusted, one that does not decode
// cleanly) is shown itself, and its preview is made and stored anew.
//
// In the editor the strip's changes belong to the edit: a picture added is stored at once but
// pending (PendingPictures), a picture of the item deleted leaves the lists and is deleted from
// the database only when the editor keeps the changes (keepChanges, at its confirm). Dropping them
// (its cancel) deletes the pictures added and brings back those deleted, so that the item is as
// it was before the editor opened. A picture added and deleted in the same edit goes at once.
//
// The operations throw Error; the strip's own signal handlers run them inside the error guard.
class PictureStrip : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Viewer, Editor };

    explicit PictureStrip(Mode mode, QWidget* parent = nullptr);

    // Shows the pictures of the item from `store`, which is lent and used until the next call.
    void showPictures(CollectionStore& store, int itemId);
    // Fills the lists again with the item's pictures, selects the first and shows it; with none,
    // shows the placeholder nopic.jpg from the program's directory.
    void refreshList();
    // Adds picture files as the add button does once they are chosen, then fills the lists again
    // and shows the last picture added.
    void addFiles(const QStringList& paths);

    // The pictures as the lists show them, in their order.
    std::vector<CollectionStore::PictureEntry> listedPictures() const;
    // Whether the editor added or deleted a picture since the pictures were shown.
    bool hasChanges() const { return !added_.empty() || !removed_.empty(); }
    // Inside the caller's transaction on the store: the pictures deleted go, those added are the
    // item's own.
    void keepChanges();
    // The pictures added go; those deleted were never deleted.
    void dropChanges();

    // The catalogue the viewer picks other items' pictures from to compare; see PictureWindow.
    void setCatalogue(std::function<XmlNode()> topLevel) { catalogue_ = std::move(topLevel); }

    PictureBox* pictureBox() const { return Image1; }
    void setListBackground(const QColor& colour);

signals:
    // The lists were filled again: pictures added, deleted, or turned.
    void picturesChanged();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Fills the lists and selects the entry of `selected`, or the first without one.
    void fillList(std::optional<qint64> selected);
    void startThumbnails();
    // Opens the picture viewer on the selected picture.
    void openViewer();
    QWidget* buildButtonColumn(QWidget* strip);
    CollectionStore& store() const;
    // Shows the selected entry's picture, or its preview; does nothing without a selection. Data
    // of a kind other than jpg or bmp leaves the box empty.
    void showSelectedPicture();
    // Adds the pictures picked in the picture-open dialog, with their previews, then fills the
    // strip again.
    void addPictures();
    // Deletes the selected picture after asking (No the default: once the edit is kept, nothing
    // brings a picture back), then fills the strip again.
    void deleteSelectedPicture();
    // The picture ID of the selected entry; nothing without a selection.
    std::optional<qint64> selectedPictureId() const;
    void showPlaceholder();
    enum class PreviewShown { Yes, TooSmall, Missing };
    // The picture's preview when it has one that covers the box. Missing when it has none that
    // can be shown: none stored, one not to be trusted, one that does not decode cleanly.
    PreviewShown showPreview(qint64 pictureId);
    // Shows the picture itself; returns its bytes, or nothing for data of a kind that is not
    // shown.
    std::optional<EncodedPicture> showStoredPicture(qint64 pictureId);
    // Stores a new preview for a picture shown without one, where it gets one.
    void remakePreview(qint64 pictureId, const EncodedPicture& picture);
    // After the box has grown past the preview it shows: the picture itself replaces it.
    void replaceOutgrownPreview();

    PictureBox* Image1;
    QListWidget* RzListBox1;
    QListWidget* RzListBox2;
    // Null in the viewer.
    BitButton* RzBitBtn3 = nullptr;
    BitButton* RzBitBtn4 = nullptr;

    CollectionStore* store_ = nullptr;
    int itemId_ = 0;
    // The IDs of the listed pictures, in the order of the lists.
    std::vector<qint64> pictureIds_;
    // The editor's changes since the pictures were shown: the pictures added (pending), and the
    // item's pictures deleted, which the lists leave out.
    std::vector<qint64> added_;
    std::vector<qint64> removed_;
    std::function<XmlNode()> catalogue_;
    QFutureWatcher<Thumbnail> thumbnails_;
};

} // namespace koravel
