// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/PictureIntake.h"

#include "core/Error.h"
#include "core/picture/JpegScanIndex.h"
#include "core/picture/Picture.h"
#include "core/picture/PictureDecoder.h"
#include "core/picture/PictureFileReader.h"
#include "core/picture/PicturePreview.h"

#include <QDir>
#include <QFileInfo>

namespace koravel {

// Turns a picture's bytes into everything that is stored with it; the path overload reads the file
// and passes its bytes on to this one. A bitmap is rewritten first, because the preview, the check
// and the orientation must all belong to the bytes that will be stored. The picture is moved into
// the result only after the last step that reads it.
PreparedPicture PictureIntake::prepare(const QString& fileName, EncodedPicture picture) {
    if (picture.type == PictureType::Bitmap)
        picture.data = Picture::bitmapFileOf(PictureDecoder::decode(picture));
    QByteArray preview = PicturePreview::make(picture);
    // Making a JPEG's preview decodes all its compressed data and throws what the check would:
    // a camera photo is entropy-decoded once, not twice.
    if (preview.isEmpty() || picture.type != PictureType::Jpeg)
        PictureDecoder::verify(picture);
    const int orientation = PictureDecoder::orientation(picture);
    QByteArray scanIndex =
        picture.type == PictureType::Jpeg ? JpegScanIndex::make(picture.data) : QByteArray();
    return PreparedPicture{fileName, std::move(picture), std::move(preview), orientation,
                           std::move(scanIndex)};
}

PreparedPicture PictureIntake::prepare(const QString& path) {
    // Kept outside the try block because the reader's errors already name the file; wrapping them
    // would name it twice.
    EncodedPicture picture = PictureFileReader::read(path);
    try {
        return prepare(QFileInfo(path).fileName(), std::move(picture));
    } catch (const Error& error) {
        throw Error(
            QStringLiteral("无法载入图片“%1”：%2").arg(QDir::toNativeSeparators(path), error.message()));
    }
}

} // namespace koravel
