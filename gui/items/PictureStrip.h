#pragma once

#include "core/picture/Picture.h"

#include <QListWidget>
#include <QWidget>

#include <optional>

namespace koravel {

class BitButton;
class DatabaseConnection;
class PictureBox;

// The pictures of one item as both item windows show them: the picture box Image1 above, and
// below it a strip 70 pixels high with the list of the pictures' file names. The editor's strip
// also has a white column at its left with the add and delete buttons.
//
// RzListBox1 lists the file names, RzListBox2 (never shown) the picture IDs as read from the
// database, both filled together so that position n of each belongs to the same row. Selecting
// an entry, by mouse or keyboard, shows its picture; only that row's data is read. A large JPEG
// is shown through its preview (PicturePreview) while that covers the picture box, without
// reading the picture's own data; when the box grows past the preview, the picture is read. A
// large JPEG without a preview that can be shown (none stored, one not to be trusted, one that
// does not decode cleanly) is shown itself, and its preview is made and stored anew.
//
// The strip works on the item ID and the connection its window gives it. The operations throw
// Error; the strip's own signal handlers run them inside the error guard.
class PictureStrip : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Viewer, Editor };

    explicit PictureStrip(Mode mode, QWidget* parent = nullptr);

    void setCollID(int collId) { collId_ = collId; }
    int CollID() const { return collId_; }
    // Not owned; must be set before the first operation.
    void setConnection(DatabaseConnection* connection) { connection_ = connection; }

    // Fills the lists with the item's pictures, selects the first and shows it; with none, shows
    // the placeholder nopic.jpg from the program's directory.
    void refreshpiclist();
    // Shows the selected entry's picture, or its preview; does nothing without a selection. Data
    // of a kind other than jpg or bmp leaves the box empty.
    void RzListBox1Click();
    // Adds a picture picked in the picture-open dialog, with its preview when it gets one, then
    // fills the strip again.
    void RzBitBtn3Click();
    // Deletes the selected picture and its preview after asking, then fills the strip again.
    void RzBitBtn4Click();

    PictureBox* Image1;
    QListWidget* RzListBox1;
    QListWidget* RzListBox2;
    // Null in the viewer.
    BitButton* RzBitBtn3 = nullptr;
    BitButton* RzBitBtn4 = nullptr;

private:
    QWidget* buildButtonColumn(QWidget* strip);
    DatabaseConnection& connection() const;
    // The picture ID of the selected entry; empty without a selection.
    QString selectedPictureId() const;
    void showPlaceholder();
    enum class PreviewShown { Yes, TooSmall, Missing };
    // The picture's preview when it has one that covers the box. Missing when it has none that
    // can be shown: none stored, one not to be trusted (PicturePreviews), one that does not
    // decode cleanly.
    PreviewShown showPreview(const QString& pictureId);
    // Shows the picture itself; returns it, or nothing for data of a kind that is not shown.
    std::optional<Picture> showStoredPicture(const QString& pictureId);
    // Stores a new preview for a picture shown without one, where it gets one.
    void remakePreview(const QString& pictureId, const Picture& picture);
    // After the box has grown past the preview it shows: the picture itself replaces it.
    void replaceOutgrownPreview();

    DatabaseConnection* connection_ = nullptr;
    int collId_ = 0;
};

} // namespace koravel
