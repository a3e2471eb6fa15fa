// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace koravel {

// The file formats a picture of an item can have, told apart by their first bytes
// (PictureSniffer), never by a file name.
enum class PictureType { Jpeg, Bitmap, Png, Gif, Tiff, WebP, Heif, Icon, Metafile, EnhancedMetafile };

// A picture's own file bytes with the format they are in: what a picture file holds, what a
// picture row stores and what the decoders take.
struct EncodedPicture {
    PictureType type;
    QByteArray data;
    // The JPEG's JpegScanIndex where the store keeps one, for decoding a region quickly.
    QByteArray scanIndex = {};
};

// The tag stored in a picture row's `exc` column: "jpg", "bmp", "png", "gif", "tif", "webp",
// "heic"; a null string for icons and metafiles, which are stored but never shown.
QString typeTagOf(PictureType type);

// The format an `exc` tag names; nullopt for anything but the exact tags above.
std::optional<PictureType> pictureTypeForTag(const QString& tag);

// The format's name as messages show it ("JPEG", "PNG", "HEIC", ...).
QString displayNameOf(PictureType type);

} // namespace koravel
