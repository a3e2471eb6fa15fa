// SPDX-License-Identifier: GPL-3.0-or-later

#include "gui/widgets/PictureBox.h"

#include "core/Error.h"

#include <QMouseEvent>
#include <QPainter>

namespace koravel {

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PictureBox::setPicture(const Picture& picture) {
    QImage image = picture.image(decodeTarget());
    const QSize size = picture.size().isValid() ? picture.size() : image.size();
    display(picture, std::move(image), size);
}

void PictureBox::setImage(const QImage& image) {
    display(std::nullopt, image, image.size());
}

void PictureBox::setPreview(const Picture& preview) {
    display(preview, preview.image(decodeTarget(), JpegDecoder::Damage::Refused), preview.size());
    showsPreview_ = true;
}

bool PictureBox::previewCovers(QSize previewSize) const {
    const QSize target = decodeTarget();
    return previewSize.width() >= target.width() || previewSize.height() >= target.height();
}

void PictureBox::clear() {
    display(std::nullopt, QImage(), QSize());
}

void PictureBox::display(std::optional<Picture> picture, QImage image, QSize pictureSize) {
    picture_ = std::move(picture);
    showsPreview_ = false;
    image_ = std::move(image);
    pictureSize_ = image_.isNull() ? QSize() : pictureSize;
    shown_ = QImage();
    update();
}

QRect PictureBox::pictureRect() const {
    if (image_.isNull() || pictureSize_.isEmpty())
        return QRect();
    QSize drawn = pictureSize_;
    if (drawn.width() > width() || drawn.height() > height())
        drawn = drawn.scaled(size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return QRect(QPoint((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn);
}

QSize PictureBox::decodeTarget() const {
    return size() * devicePixelRatioF();
}

void PictureBox::paintEvent(QPaintEvent*) {
    const QRect target = pictureRect();
    if (target.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = target.size() * ratio;
    if (shown_.size() != pixels) {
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
    if (showsPreview_ && !previewCovers(picture_->size())) {
        emit previewOutgrown();
        return;
    }
    // A JPEG decoded for a smaller box is decoded again when it no longer covers this one. It
    // decoded before, so a failure now is unexpected; the smaller decode then stays.
    if (picture_ && picture_->imageSizeFor(decodeTarget()).width() > image_.width()) {
        try {
            image_ = picture_->image(decodeTarget());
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
    pressed_ = false;
    QWidget::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

} // namespace koravel
