#pragma once

#include "platform/Picture.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace koravel {

// The picture box of the item windows: shows one picture centred, scaled down smoothly to fit
// inside with its proportions kept, never enlarged.
//
// `image` is the picture as loaded, null when the box is empty. For a JPEG that is the decode
// for the box's size: libjpeg scales while decoding (JpegDecoder::scaleFor), so a 6000 x 4000
// photo in a 400 x 300 box is held as a 750 x 500 image. When the box grows past what that
// decode covers, the picture is decoded again for the new size. pictureSize() is the picture's
// own size either way, and what the fitting works with.
class PictureBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QImage image READ image)

public:
    explicit PictureBox(QWidget* parent = nullptr);

    QImage image() const { return image_; }
    QSize pictureSize() const { return pictureSize_; }

    // Shows a picture. Throws Error when it does not decode; the box then keeps what it showed.
    void setPicture(const Picture& picture);
    // Shows a plain image (a preview, the placeholder already decoded).
    void setImage(const QImage& image);
    void clear();

    // Where the picture is drawn inside the box: pictureSize() fitted into the box and centred;
    // an empty rectangle when the box is empty.
    QRect pictureRect() const;

signals:
    // A click with the left mouse button: pressed and released inside the box.
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QSize decodeTarget() const;
    void display(std::optional<Picture> picture, QImage image, QSize pictureSize);

    std::optional<Picture> picture_;
    QImage image_;
    QSize pictureSize_;
    QImage shown_; // image_ scaled to the drawn size, made when first painted at that size
    bool pressed_ = false;
};

} // namespace koravel
