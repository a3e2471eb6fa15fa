// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/PictureSniffer.h"

#include <QtEndian>

namespace koravel {
namespace {

bool startsWith(QByteArrayView header, qsizetype offset, QByteArrayView signature) {
    return header.size() >= offset + signature.size() && header.sliced(offset, signature.size()) == signature;
}

quint16 littleWord(QByteArrayView header, qsizetype offset) {
    return qFromLittleEndian<quint16>(header.data() + offset);
}

quint32 littleDword(QByteArrayView header, qsizetype offset) {
    return qFromLittleEndian<quint32>(header.data() + offset);
}

bool isIcon(QByteArrayView header) {
    return header.size() >= 6 && littleWord(header, 0) == 0 && littleWord(header, 2) == 1 &&
           littleWord(header, 4) != 0;
}

// Placeable (with its key in front) or plain: type 1 or 2, a header of 9 words and one of the
// two versions Windows ever wrote.
bool isMetafile(QByteArrayView header) {
    constexpr quint32 placeableKey = 0x9AC6CDD7;
    if (header.size() >= 4 && littleDword(header, 0) == placeableKey)
        return true;
    if (header.size() < 6)
        return false;
    const quint16 type = littleWord(header, 0), version = littleWord(header, 4);
    return (type == 1 || type == 2) && littleWord(header, 2) == 9 && (version == 0x0100 || version == 0x0300);
}

bool isEnhancedMetafile(QByteArrayView header) {
    constexpr quint32 emfSignature = 0x464D4520; // " EMF"
    return header.size() >= 44 && littleDword(header, 0) == 1 && littleDword(header, 40) == emfSignature;
}

// An ISO base media file whose first box is `ftyp`: a HEIF picture when one of its brands
// names HEVC coding, or when it is a plain image file (mif1, msf1) that does not say AV1.
bool isHeif(QByteArrayView header) {
    if (!startsWith(header, 4, "ftyp") || header.size() < 12)
        return false;
    const qsizetype boxEnd = std::min<qsizetype>(qFromBigEndian<quint32>(header.data()), header.size());
    bool hevc = false, plainImage = false, av1 = false;
    const auto noteBrand = [&](qsizetype offset) {
        const QByteArrayView brand = header.sliced(offset, 4);
        for (QByteArrayView hevcBrand : {"heic", "heix", "heim", "heis", "hevc", "hevx", "hevm", "hevs"})
            hevc = hevc || brand == hevcBrand;
        plainImage = plainImage || brand == "mif1" || brand == "msf1";
        av1 = av1 || brand == "avif" || brand == "avis";
    };
    noteBrand(8); // the major brand; the minor version follows, then the compatible brands
    for (qsizetype offset = 16; offset + 4 <= boxEnd; offset += 4)
        noteBrand(offset);
    return hevc || (plainImage && !av1);
}

} // namespace

std::optional<PictureType> PictureSniffer::sniff(QByteArrayView header) {
    if (startsWith(header, 0, "\xFF\xD8\xFF"))
        return PictureType::Jpeg;
    if (startsWith(header, 0, "BM"))
        return PictureType::Bitmap;
    if (startsWith(header, 0, "\x89PNG\r\n\x1A\n"))
        return PictureType::Png;
    if (startsWith(header, 0, "GIF87a") || startsWith(header, 0, "GIF89a"))
        return PictureType::Gif;
    // Classic TIFF (42) and BigTIFF (43), in either byte order.
    for (QByteArrayView tiff : {QByteArrayView("II*\0", 4), QByteArrayView("MM\0*", 4),
                                QByteArrayView("II+\0", 4), QByteArrayView("MM\0+", 4)}) {
        if (startsWith(header, 0, tiff))
            return PictureType::Tiff;
    }
    if (startsWith(header, 0, "RIFF") && startsWith(header, 8, "WEBP"))
        return PictureType::WebP;
    if (isHeif(header))
        return PictureType::Heif;
    if (isIcon(header))
        return PictureType::Icon;
    if (isEnhancedMetafile(header))
        return PictureType::EnhancedMetafile;
    if (isMetafile(header))
        return PictureType::Metafile;
    return std::nullopt;
}

} // namespace koravel
