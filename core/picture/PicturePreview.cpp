// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/PicturePreview.h"

#include "core/picture/JpegEncoder.h"
#include "core/picture/PictureDecoder.h"

namespace koravel {

// Makes a smaller JPEG copy of a picture that exceeds `bound` on either side, and returns an empty
// array for one that fits. Both make() functions decode with `bound` as the target and then scale,
// since the decoded image may still be larger than that.
bool PicturePreview::isMadeFor(const Picture& picture) {
    return picture.kind() == PictureKind::Jpeg &&
           (picture.size().width() > bound.width() || picture.size().height() > bound.height());
}

QByteArray PicturePreview::make(const Picture& picture) {
    if (!isMadeFor(picture))
        return QByteArray();
    const QImage decoded = picture.image(bound);
    return JpegEncoder::encode(decoded.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation), quality);
}

QByteArray PicturePreview::make(const EncodedPicture& picture) {
    const QSize size = PictureDecoder::readSize(picture);
    // Icons and metafiles have an invalid size and leave here undecoded.
    if (!size.isValid() || (size.width() <= bound.width() && size.height() <= bound.height()))
        return QByteArray();
    const QImage decoded = PictureDecoder::decode(picture, bound);
    if (decoded.isNull())
        return QByteArray();
    return JpegEncoder::encode(decoded.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation), quality);
}

} // namespace koravel
