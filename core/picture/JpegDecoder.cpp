// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/JpegDecoder.h"

#include "core/Error.h"
#include "core/picture/JpegDecompression.h"

namespace koravel {
namespace {

struct Rows {
    unsigned char* first;
    size_t stride;
};

QImage decodeWhole(jpeg::Decompression& decompression, int eighths, JpegDecoder::Damage damage) {
    decompression.start(eighths);
    const QSize size = decompression.outputSize();
    if (qint64(size.width()) * size.height() * 4 > jpeg::Decompression::maxImageBytes)
        throw Error(
            QStringLiteral("JPEG 图片太大（%1 × %2 像素），无法显示").arg(size.width()).arg(size.height()));
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        throw Error(QStringLiteral("JPEG 图片太大（%1 × %2 像素），内存不足以显示")
                        .arg(size.width())
                        .arg(size.height()));
    Rows rows{image.bits(), static_cast<size_t>(image.bytesPerLine())};
    decompression.run(
        [](j_decompress_ptr info, void* context) {
            const auto* target = static_cast<const Rows*>(context);
            while (info->output_scanline < info->output_height) {
                JSAMPROW row = target->first + target->stride * info->output_scanline;
                jpeg_read_scanlines(info, &row, 1);
            }
        },
        &rows);
    decompression.finish(image);
    // The rest of the data up to the end-of-image marker may hold damage too.
    if (damage == JpegDecoder::Damage::Refused)
        decompression.refuseDamage();
    return image;
}

} // namespace

QSize JpegDecoder::readSize(const QByteArray& data) {
    return jpeg::Decompression(data).size();
}

int JpegDecoder::scaleFor(QSize pictureSize, QSize target) {
    if (target.width() <= 0 || target.height() <= 0)
        return 8;
    // Compared at the exact scale: libjpeg rounds each side up on its own, which can make one
    // side reach the box while the other falls short of the fitted size.
    const qint64 width = pictureSize.width(), height = pictureSize.height();
    for (int eighths = 1; eighths < 8; ++eighths) {
        if (width * eighths >= 8 * qint64(target.width()) || height * eighths >= 8 * qint64(target.height()))
            return eighths;
    }
    return 8;
}

QSize JpegDecoder::scaledSize(QSize pictureSize, int eighths) {
    return QSize((pictureSize.width() * eighths + 7) / 8, (pictureSize.height() * eighths + 7) / 8);
}

QImage JpegDecoder::decode(const QByteArray& data, QSize target, Damage damage) {
    jpeg::Decompression decompression(data);
    return decodeWhole(decompression, scaleFor(decompression.size(), target), damage);
}

void JpegDecoder::verify(const QByteArray& data) {
    decode(data, QSize(1, 1));
}

} // namespace koravel
