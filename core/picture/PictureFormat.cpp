// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/PictureFormat.h"

#include "core/Error.h"

namespace koravel {
namespace {

// Little-endian fields at an offset the caller has checked to lie inside the data.
quint32 byteAt(const QByteArray& data, qsizetype offset) {
    // Goes through uchar because char may be signed: 0x80 would otherwise widen to 0xFFFFFF80 and
    // overwrite the higher bytes when word() combines them.
    return static_cast<uchar>(data.at(offset));
}
quint16 word(const QByteArray& data, qsizetype offset) {
    return static_cast<quint16>(byteAt(data, offset) | byteAt(data, offset + 1) << 8);
}
quint32 dword(const QByteArray& data, qsizetype offset) {
    // The upper half is widened before the shift, as a quint16 would be promoted to int and a
    // value such as 0x9AC6 would not fit after moving up 16 bits.
    return word(data, offset) | quint32(word(data, offset + 2)) << 16;
}
qint32 signedDword(const QByteArray& data, qsizetype offset) {
    return static_cast<qint32>(dword(data, offset));
}

constexpr qsizetype bmpFileHeaderSize = 14;
constexpr qsizetype storedHeaderSize = 8;

struct BitmapInfo {
    qint64 width = 0;
    qint64 height = 0;
    int planes = 0;
    int bitCount = 0;
    quint32 compression = 0;
};

enum BmpCompression : quint32 { BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3, BiAlphaBitfields = 6 };

Error badBitmap() {
    return Error(QStringLiteral("BMP 位图的格式有误或不受支持"));
}
Error truncatedBitmap() {
    return Error(QStringLiteral("BMP 位图数据不完整"));
}

// Offsets count from the start of the file, so they include the 14-byte file header. The caller
// must have checked that the whole info header is present; the last read ends at byte 26 for the
// core header and at byte 34 for the others.
BitmapInfo readBitmapInfo(const QByteArray& data, quint32 headerSize) {
    BitmapInfo info;
    if (headerSize == 12) { // OS/2 1.x core header, 16-bit sizes
        info.width = word(data, 18);
        info.height = word(data, 20);
        info.planes = word(data, 22);
        info.bitCount = word(data, 24);
        info.compression = BiRgb;
    } else {
        info.width = signedDword(data, 18);
        info.height = signedDword(data, 22); // negative for rows stored top-down
        info.planes = word(data, 26);
        info.bitCount = word(data, 28);
        info.compression = dword(data, 30);
    }
    return info;
}

} // namespace

QByteArray PictureFormat::withoutStoredHeader(const QByteArray& data) {
    if (data.size() < storedHeaderSize)
        return data;
    // All three fields must agree. For 108 bytes starting 01 00 00 01 64 00 00 00, the length 0x64
    // is 100, which equals 108 - 8, so the last 100 bytes are returned.
    const bool consistent = word(data, 0) == 1 && word(data, 2) == 0x0100 &&
                            dword(data, 4) == static_cast<quint64>(data.size() - storedHeaderSize);
    return consistent ? data.mid(storedHeaderSize) : data;
}

void PictureFormat::checkBitmap(const QByteArray& data) {
    // The 4 bytes beyond the file header are the info header's size field, which is read before
    // the rest of that header is known to exist.
    if (data.size() < bmpFileHeaderSize + 4 || !data.startsWith("BM"))
        throw Error(QStringLiteral("这不是 BMP 位图"));
    const quint32 pixelOffset = dword(data, 10);
    const quint32 headerSize = dword(data, 14);
    const bool knownHeader = headerSize == 12 || headerSize == 40 || headerSize == 52 || headerSize == 56 ||
                             headerSize == 64 || headerSize == 108 || headerSize == 124;
    if (!knownHeader)
        throw badBitmap();
    if (data.size() < bmpFileHeaderSize + headerSize)
        throw truncatedBitmap();

    const BitmapInfo info = readBitmapInfo(data, headerSize);
    // The height is held in 64 bits, so even the lowest 32-bit value can be negated.
    const qint64 rows = info.height < 0 ? -info.height : info.height;
    const bool knownDepth = info.bitCount == 1 || info.bitCount == 4 || info.bitCount == 8 ||
                            info.bitCount == 16 || info.bitCount == 24 || info.bitCount == 32;
    if (info.width <= 0 || rows == 0 || info.planes != 1 || !knownDepth)
        throw badBitmap();
    // Pixels may not start inside the headers; a gap after them is allowed, since a colour table
    // or bit masks can lie there.
    if (pixelOffset < bmpFileHeaderSize + headerSize)
        throw badBitmap();

    switch (info.compression) {
    case BiRgb:
    case BiBitfields:
    case BiAlphaBitfields: {
        // Rows are padded to four bytes; a missing pad after the last row is tolerated.
        const qint64 rowBits = info.width * info.bitCount;
        // For 10 pixels at 24 bits, a row has 240 bits, or 30 bytes, and takes 32 with padding.
        // Five rows then need 32 * 4 + 30 = 158 bytes.
        const qint64 stride = (rowBits + 31) / 32 * 4;
        const qint64 needed = stride * (rows - 1) + (rowBits + 7) / 8;
        if (pixelOffset + needed > data.size())
            throw truncatedBitmap();
        break;
    }
    // The length of run-length coded rows is not known without decoding them, so this only asks
    // for at least one byte at the pixel offset.
    case BiRle8:
    case BiRle4:
        if (pixelOffset >= data.size())
            throw truncatedBitmap();
        break;
    default:
        throw badBitmap();
    }
}

void PictureFormat::checkIcon(const QByteArray& data) {
    constexpr qsizetype directoryHeader = 6;
    constexpr qsizetype entrySize = 16;
    if (data.size() < directoryHeader || word(data, 0) != 0 || word(data, 2) != 1 || word(data, 4) == 0)
        throw Error(QStringLiteral("这不是图标文件"));
    const qsizetype count = word(data, 4);
    // Two images give 6 + 2 * 16 = 38, the first offset at which image data may start.
    const qsizetype directoryEnd = directoryHeader + count * entrySize;
    if (directoryEnd > data.size())
        throw Error(QStringLiteral("图标文件数据不完整"));
    for (qsizetype entry = directoryHeader; entry < directoryEnd; entry += entrySize) {
        // Length and offset are widened to 64 bits so that their sum cannot wrap around and appear
        // to lie inside the data.
        const qint64 bytes = dword(data, entry + 8);
        const qint64 offset = dword(data, entry + 12);
        if (offset < directoryEnd || offset + bytes > data.size())
            throw Error(QStringLiteral("图标文件数据不完整"));
    }
}

void PictureFormat::checkMetafile(const QByteArray& data) {
    constexpr quint32 placeableKey = 0x9AC6CDD7;
    constexpr qsizetype placeableHeaderSize = 22;
    constexpr qsizetype standardHeaderSize = 18;
    // Where the standard header starts: 0, or 22 after a placeable header. The file must then hold
    // at least 18 or 40 bytes, which is tested before any field of that header is read.
    qsizetype header = 0;
    if (data.size() >= 4 && dword(data, 0) == placeableKey)
        header = placeableHeaderSize;
    const bool standard = data.size() >= header + standardHeaderSize &&
                          (word(data, header) == 1 || word(data, header) == 2) && word(data, header + 2) == 9;
    if (!standard)
        throw Error(QStringLiteral("这不是 Windows 图元文件"));
}

void PictureFormat::checkEnhancedMetafile(const QByteArray& data) {
    constexpr qsizetype headerRecordSize = 88;
    // Read as a little-endian number, so the file holds the bytes 20 45 4D 46.
    constexpr quint32 signature = 0x464D4520; // " EMF"
    if (data.size() < headerRecordSize || dword(data, 0) != 1 || dword(data, 40) != signature)
        throw Error(QStringLiteral("这不是增强型图元文件"));
}

} // namespace koravel
