// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/PictureIntake.h"

#include "core/Error.h"
#include "core/picture/Picture.h"
#include "core/picture/PictureDecoder.h"
#include "core/picture/PictureFileReader.h"
#include "core/picture/PicturePreview.h"

#include <QDir>
#include <QFileInfo>

namespace koravel {

PreparedPicture PictureIntake::prepare(const QString& fileName, EncodedPicture picture) {
    PictureDecoder::verify(picture);
    if (picture.type == PictureType::Bitmap)
        picture.data = Picture::bitmapFileOf(PictureDecoder::decode(picture));
    const int orientation = PictureDecoder::orientation(picture);
    QByteArray preview = PicturePreview::make(picture);
    return PreparedPicture{fileName, std::move(picture), std::move(preview), orientation};
}

PreparedPicture PictureIntake::prepare(const QString& path) {
    EncodedPicture picture = PictureFileReader::read(path);
    try {
        return prepare(QFileInfo(path).fileName(), std::move(picture));
    } catch (const Error& error) {
        throw Error(
            QStringLiteral("无法载入图片“%1”：%2").arg(QDir::toNativeSeparators(path), error.message()));
    }
}

} // namespace koravel
