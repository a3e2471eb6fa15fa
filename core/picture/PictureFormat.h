// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

namespace koravel {

// The byte-level checks of the picture file formats the loader accepts besides JPEG, and the
// header that stored picture data may carry. Each check throws an Error whose message names what
// is wrong with the data.
class PictureFormat {
public:
    // Stored picture data may start with an 8-byte header that older catalogues wrote before the
    // picture file: a 16-bit count of 1, a 16-bit kind of 0x0100 and the 32-bit length of what
    // follows, all little-endian. Returns the data without it when it is present and consistent,
    // otherwise the data unchanged. Neither a JPEG nor a BMP file can begin like that.
    static QByteArray withoutStoredHeader(const QByteArray& data);

    // A BMP file: "BM", a known info header, a sane size and depth, and pixel data that is all
    // there. The BMP reader itself does not notice rows missing at the end.
    static void checkBitmap(const QByteArray& data);
    // An icon file: reserved 0, type 1, at least one image, every image inside the data.
    static void checkIcon(const QByteArray& data);
    // A Windows metafile: placeable (key D7 CD C6 9A and a 22-byte header before the standard
    // one) or standard (type 1 or 2, header of 9 words).
    static void checkMetafile(const QByteArray& data);
    // An enhanced metafile: a header record (type 1) with the signature " EMF" at offset 40.
    static void checkEnhancedMetafile(const QByteArray& data);
};

} // namespace koravel
