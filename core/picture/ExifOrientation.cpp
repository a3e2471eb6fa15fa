// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/ExifOrientation.h"

#include <QtEndian>

namespace koravel {
namespace {

constexpr int asStored = 1;

bool isValid(int orientation) {
    return orientation >= 1 && orientation <= 8;
}

// The byte order an Exif block declares, reading its fields at offsets checked by the caller.
class TiffFields {
public:
    TiffFields(QByteArrayView data, bool bigEndian) : data_(data), bigEndian_(bigEndian) {}

    quint16 word(qint64 offset) const {
        const char* at = data_.data() + offset;
        return bigEndian_ ? qFromBigEndian<quint16>(at) : qFromLittleEndian<quint16>(at);
    }
    quint32 dword(qint64 offset) const {
        const char* at = data_.data() + offset;
        return bigEndian_ ? qFromBigEndian<quint32>(at) : qFromLittleEndian<quint32>(at);
    }

private:
    QByteArrayView data_;
    bool bigEndian_;
};

} // namespace

int ExifOrientation::ofJpeg(QByteArrayView jpeg) {
    constexpr uchar markerPrefix = 0xFF, startOfScan = 0xDA, endOfImage = 0xD9, app1 = 0xE1;
    const auto byteAt = [&](qint64 offset) { return static_cast<uchar>(jpeg[offset]); };
    if (jpeg.size() < 4 || byteAt(0) != markerPrefix || byteAt(1) != 0xD8)
        return asStored;
    // Each marker segment: FF, the marker, a big-endian length that counts itself but not the
    // marker. Every step moves forward, so the walk ends within the data.
    qint64 at = 2;
    while (at + 4 <= jpeg.size()) {
        if (byteAt(at) != markerPrefix)
            return asStored;
        const uchar marker = byteAt(at + 1);
        if (marker == markerPrefix) { // fill byte before a marker
            ++at;
            continue;
        }
        if (marker == startOfScan || marker == endOfImage)
            return asStored;
        const qint64 length = qFromBigEndian<quint16>(jpeg.data() + at + 2);
        const qint64 segmentEnd = at + 2 + length;
        if (length < 2 || segmentEnd > jpeg.size())
            return asStored;
        const QByteArrayView payload = jpeg.sliced(at + 4, length - 2);
        if (marker == app1 && payload.startsWith(QByteArrayView("Exif\0\0", 6)))
            return ofExifBlock(payload.sliced(6));
        at = segmentEnd;
    }
    return asStored;
}

int ExifOrientation::ofExifBlock(QByteArrayView tiff) {
    constexpr quint16 orientationTag = 0x0112, shortType = 3, tiffMagic = 42;
    constexpr qint64 headerSize = 8, entrySize = 12;
    if (tiff.size() < headerSize)
        return asStored;
    bool bigEndian;
    if (tiff.startsWith("MM"))
        bigEndian = true;
    else if (tiff.startsWith("II"))
        bigEndian = false;
    else
        return asStored;
    const TiffFields fields(tiff, bigEndian);
    if (fields.word(2) != tiffMagic)
        return asStored;
    const qint64 directory = fields.dword(4);
    if (directory < headerSize || directory + 2 > tiff.size())
        return asStored;
    const qint64 entries = fields.word(directory);
    for (qint64 entry = directory + 2, index = 0; index < entries; ++index, entry += entrySize) {
        if (entry + entrySize > tiff.size())
            return asStored;
        if (fields.word(entry) != orientationTag)
            continue;
        // A SHORT value sits in the first two bytes of the entry's value field.
        if (fields.word(entry + 2) != shortType || fields.dword(entry + 4) != 1)
            return asStored;
        const int orientation = fields.word(entry + 8);
        return isValid(orientation) ? orientation : asStored;
    }
    return asStored;
}

int ExifOrientation::fromTransformations(QImageIOHandler::Transformations transformations) {
    using T = QImageIOHandler::Transformation;
    switch (static_cast<int>(transformations)) {
    case T::TransformationMirror:
        return 2;
    case T::TransformationRotate180:
        return 3;
    case T::TransformationFlip:
        return 4;
    case T::TransformationFlipAndRotate90:
        return 5;
    case T::TransformationRotate90:
        return 6;
    case T::TransformationMirrorAndRotate90:
        return 7;
    case T::TransformationRotate270:
        return 8;
    default:
        return asStored;
    }
}

QSize ExifOrientation::uprightSize(int orientation, QSize stored) {
    return orientation >= 5 && orientation <= 8 ? stored.transposed() : stored;
}

QTransform ExifOrientation::transform(int orientation, QSize stored) {
    const qreal w = stored.width(), h = stored.height();
    // QTransform(m11, m12, m21, m22, dx, dy) maps (x, y) to (m11 x + m21 y + dx, m12 x + m22 y + dy).
    switch (orientation) {
    case 2:
        return QTransform(-1, 0, 0, 1, w, 0);
    case 3:
        return QTransform(-1, 0, 0, -1, w, h);
    case 4:
        return QTransform(1, 0, 0, -1, 0, h);
    case 5:
        return QTransform(0, 1, 1, 0, 0, 0);
    case 6:
        return QTransform(0, 1, -1, 0, h, 0);
    case 7:
        return QTransform(0, -1, -1, 0, h, w);
    case 8:
        return QTransform(0, -1, 1, 0, 0, w);
    default:
        return QTransform();
    }
}

QImage ExifOrientation::upright(const QImage& image, int orientation) {
    // Mirroring first, then a quarter turn clockwise, covers every orientation but 8; Qt turns
    // by whole quarters exactly, without resampling.
    const QTransform quarterTurn = QTransform().rotate(90);
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.mirrored(true, true);
    case 4:
        return image.mirrored(false, true);
    case 5:
        return image.mirrored(false, true).transformed(quarterTurn);
    case 6:
        return image.transformed(quarterTurn);
    case 7:
        return image.mirrored(true, false).transformed(quarterTurn);
    case 8:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}

} // namespace koravel
