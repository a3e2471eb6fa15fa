// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/picture/PictureType.h"

#include <QImage>
#include <QSize>

namespace koravel {

// Decodes a picture of any format the program stores, for the picture box, the strip's
// thumbnails, previews and the viewer's fitted view: JPEG over libjpeg-turbo, HEIC over
// libheif, the others through Qt's image plugins. Icons and metafiles are stored but never
// shown: they decode to a null image. Every failure, damaged or incomplete data included, is an
// Error with a message for the user.
//
// A target asks for no more than the picture needs to fill it: the image is at least as large
// as the picture fitted into the target, never larger than the picture. A JPEG comes at the
// smallest DCT scale that covers the target (JpegDecoder::scaleFor) and a HEIC as a stored
// thumbnail that covers it, when it has one; the other formats are scaled down smoothly to
// the fitted size. An empty target decodes at full size.
class PictureDecoder {
public:
    // The picture's size as stored, before any orientation is applied (a HEIC's is upright).
    static QSize readSize(const EncodedPicture& picture);

    // The picture's orientation, numbered as Exif numbers it (ExifOrientation); 1 for the formats
    // whose decoders turn the picture themselves or that record none.
    static int orientation(const EncodedPicture& picture);

    // The picture as stored, with `target` in the stored orientation.
    static QImage decode(const EncodedPicture& picture, QSize target = {});

    // The picture turned upright, with `target` in the upright orientation: what every view
    // shows.
    static QImage decodeUpright(const EncodedPicture& picture, QSize target = {});

    // The check before a picture is stored: throws what decoding the whole picture would, its
    // primary picture for a HEIC, never a thumbnail. Icons and metafiles get the checks of
    // their file structure.
    static void verify(const EncodedPicture& picture);
};

} // namespace koravel
