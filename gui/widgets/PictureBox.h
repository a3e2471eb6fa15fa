// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/picture/Picture.h"
#include "core/picture/PictureTurn.h"
#include "core/picture/PictureType.h"

#include <QImage>
#include <QWidget>

#include <functional>

namespace koravel {

// The picture box of the item windows: shows one picture centred, scaled down smoothly to fit
// inside with its proportions kept, never enlarged.
//
// `image` is the picture as loaded, null when the box is empty. For a JPEG that is the decode
// for the box's size: libjpeg scales while decoding (JpegDecoder::scaleFor), so a 6000 x 4000
// photo in a 400 x 300 box is held as a 750 x 500 image. When the box grows past what that
// decode covers, the picture is decoded again for the new size. pictureSize() is the picture's
// own size either way, and what the fitting works with.
//
// A large JPEG may be shown through its preview (PicturePreview), a smaller copy with the same
// proportions, as long as the preview covers the box. pictureSize() is then the preview's size,
// which fits and centres as the picture's own would; when the box grows past the preview,
// previewOutgrown() asks whoever showed it for the picture itself.
//
// A picture shown with a turn (PictureTurn) is drawn turned, and pictureSize() is its turned
// size; the decode is asked for the box's size turned back into the stored orientation.
class PictureBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QImage image READ image)

public:
    explicit PictureBox(QWidget* parent = nullptr);

    QImage image() const { return image_; }
    QSize pictureSize() const { return pictureSize_; }

    // Shows a picture. Throws Error when it does not decode; the box then keeps what it showed.
    void setPicture(const Picture& picture);
    // Shows stored picture bytes of any format, turned for display.
    void setPicture(const EncodedPicture& picture, PictureTurn turn);
    // Shows a plain image (a preview, the placeholder already decoded).
    void setImage(const QImage& image);
    // Shows a JPEG preview in place of the larger picture it was made from. Throws Error as
    // setPicture() does, and also for damage that libjpeg recovers from: the picture itself is
    // then the one to show.
    void setPreview(const Picture& preview, PictureTurn turn = {});
    void clear();

    // Whether a preview of that size shows its picture in this box as the picture would be
    // shown: the picture, larger than the preview, is scaled down to fit, so the preview covers
    // it when it reaches the box's size in one direction at least (in device pixels). The size is
    // the preview's as shown, turned.
    bool previewCovers(QSize previewSize) const;
    bool showsPreview() const { return showsPreview_; }

    // Where the picture is drawn inside the box: pictureSize() fitted into the box and centred;
    // an empty rectangle when the box is empty.
    QRect pictureRect() const;

signals:
    // A click with the left mouse button: pressed and released inside the box.
    void clicked();
    // A double click, or Enter while the box has the focus: the user asks to look closer.
    void activated();
    // The box has grown past the preview it shows: the picture itself should replace it. Sent at
    // every such resize until something else is shown.
    void previewOutgrown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    using Decode = std::function<QImage(QSize storedTarget)>;
    // The box's size in device pixels, turned into the stored orientation.
    QSize decodeTarget() const;
    // Decodes for the box and shows the result; `storedSize` is the picture's own size as stored.
    void display(Decode decode, QSize storedSize, PictureTurn turn);
    void showImage(QImage image, QSize pictureSize);

    Decode decode_; // empty for a plain image
    PictureTurn turn_;
    QSize storedSize_;
    QImage image_;
    QSize pictureSize_;
    bool showsPreview_ = false;
    QImage shown_; // image_ scaled to the drawn size, made when first painted at that size
    bool pressed_ = false;
};

} // namespace koravel
