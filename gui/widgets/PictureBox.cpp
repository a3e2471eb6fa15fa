// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/PictureBox.h"

#include "core/Error.h"
#include "core/picture/PictureDecoder.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace koravel {

// Shows a picture in two steps: a decode gives image_, and paintEvent() scales that to shown_ for
// the drawn size. The ways of showing something all end in showImage(), which clears the preview
// flag and the scaled copy. The decoder is kept in decode_ so that resizeEvent() can ask for a
// larger image later. storedSize_ is in the stored orientation, pictureSize_ in the shown one.
PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);
}

void PictureBox::setPicture(const Picture& picture) {
    const QSize size = picture.size();
    // The lambda holds its own copy of the picture, because decode_ is called again long after
    // this returns.
    display([picture](QSize target) { return picture.image(target); }, size, PictureTurn{});
}

void PictureBox::setPicture(const EncodedPicture& picture, PictureTurn turn) {
    display([picture](QSize target) { return PictureDecoder::decode(picture, target); },
            PictureDecoder::readSize(picture), turn);
}

void PictureBox::setImage(const QImage& image) {
    // Without a decoder resizeEvent() leaves the image as it is.
    decode_ = nullptr;
    turn_ = PictureTurn{};
    storedSize_ = image.size();
    showImage(image, image.size());
}

void PictureBox::setPreview(const Picture& preview, PictureTurn turn) {
    display([preview](QSize target) { return preview.image(target, JpegDecoder::Damage::Refused); },
            preview.size(), turn);
    // Must follow display(), whose showImage() clears the flag.
    showsPreview_ = true;
}

bool PictureBox::previewCovers(QSize previewSize) const {
    const QSize target = size() * devicePixelRatioF();
    // In a 400 x 300 box at ratio 1 a 400 x 200 preview is enough, as the picture would be drawn
    // at that size; 320 x 240 is not.
    return previewSize.width() >= target.width() || previewSize.height() >= target.height();
}

void PictureBox::clear() {
    decode_ = nullptr;
    showImage(QImage(), QSize());
}

void PictureBox::display(Decode decode, QSize storedSize, PictureTurn turn) {
    const QSize target = turn.storedSize(size() * devicePixelRatioF());
    // Decoding may throw, so it comes before any member changes; the box then keeps its old
    // picture.
    QImage image = turn.apply(decode(target));
    decode_ = std::move(decode);
    turn_ = turn;
    // When the size could not be read, the decoded image's size stands in, turned back to the
    // stored orientation.
    storedSize_ = storedSize.isValid() ? storedSize : turn.storedSize(image.size());
    showImage(std::move(image), turn.shownSize(storedSize_));
}

void PictureBox::showImage(QImage image, QSize pictureSize) {
    showsPreview_ = false;
    image_ = std::move(image);
    pictureSize_ = image_.isNull() ? QSize() : pictureSize;
    // paintEvent() compares sizes only, so an old copy of the same size would be painted for the
    // new picture.
    shown_ = QImage();
    update();
}

QRect PictureBox::pictureRect() const {
    if (image_.isNull() || pictureSize_.isEmpty())
        return QRect();
    QSize drawn = pictureSize_;
    // A 6000 x 4000 picture in a 400 x 300 box is drawn as 400 x 266, 17 from the top. A very thin
    // strip could round to zero, hence the minimum of 1.
    if (drawn.width() > width() || drawn.height() > height())
        drawn = drawn.scaled(size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return QRect(QPoint((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
}

QSize PictureBox::decodeTarget() const {
    return turn_.storedSize(size() * devicePixelRatioF());
}

void PictureBox::paintEvent(QPaintEvent*) {
    const QRect target = pictureRect();
    if (target.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = target.size() * ratio;
    if (shown_.size() != pixels) {
        // When the sizes agree the pixels are shared; setting the ratio detaches shown_ and leaves
        // image_ as it was.
        shown_ = image_.size() == pixels
                     ? image_
                     : image_.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        shown_.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.drawImage(target.topLeft(), shown_);
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    shown_ = QImage();
    // A preview is not decoded again: the signal asks for the picture itself.
    if (showsPreview_ && !previewCovers(turn_.shownSize(storedSize_))) {
        emit previewOutgrown();
        return;
    }
    // A picture decoded for a smaller box is decoded again when that decode no longer covers the
    // picture fitted into this one. It decoded before, so a failure now is unexpected; the smaller
    // decode then stays.
    const QSize target = decodeTarget();
    if (!decode_ || target.isEmpty() || storedSize_.isEmpty())
        return;
    // Bounded by the stored size because nothing is enlarged. If a 6000 x 4000 photo is held as
    // 750 x 500 and the box grows to 900 x 600, 750 is less than 900 and it is decoded again.
    const QSize fitted = storedSize_.scaled(target, Qt::KeepAspectRatio).boundedTo(storedSize_);
    if (turn_.storedSize(image_.size()).width() < fitted.width()) {
        try {
            image_ = turn_.apply(decode_(target));
        } catch (const Error&) {
        }
    }
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared at any release, so a later one needs a press of its own.
    pressed_ = false;
    QWidget::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base class passes this on to mousePressEvent(), which sets pressed_ again; the release
    // that follows can then send a second clicked().
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit activated();
}

void PictureBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit activated();
        // Not passed on, so a dialog around the box does not also press its default button.
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace koravel
