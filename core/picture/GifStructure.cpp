// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/GifStructure.h"

#include "core/Error.h"

namespace koravel {
namespace {

Error incomplete() {
    return Error(QStringLiteral("GIF 图片数据不完整"));
}

Error malformed() {
    return Error(QStringLiteral("GIF 图片的格式有误"));
}

// Reads the GIF's bytes from the front, every read checked against the end.
class GifCursor {
public:
    explicit GifCursor(QByteArrayView data) : data_(data) {}

    uchar byte() {
        need(1);
        return static_cast<uchar>(data_[at_++]);
    }
    void skip(qsizetype count) {
        need(count);
        at_ += count;
    }
    // A colour table of 2^(n + 1) RGB entries follows when bit 7 of the packed field is set.
    void skipColourTable(uchar packed) {
        if (packed & 0x80)
            skip(3 * (qsizetype(2) << (packed & 0x07)));
    }
    // Data sub-blocks: a length byte and that many bytes, until a length of 0.
    void skipSubBlocks() {
        for (uchar length = byte(); length != 0; length = byte())
            skip(length);
    }

private:
    void need(qsizetype count) const {
        if (data_.size() - at_ < count)
            throw incomplete();
    }

    QByteArrayView data_;
    qsizetype at_ = 0;
};

} // namespace

void GifStructure::checkFirstFrame(QByteArrayView gif) {
    constexpr uchar extension = 0x21, imageDescriptor = 0x2C, trailer = 0x3B;
    if (!gif.startsWith("GIF87a") && !gif.startsWith("GIF89a"))
        throw Error(QStringLiteral("这不是 GIF 图片"));
    GifCursor cursor(gif);
    cursor.skip(6 + 4); // signature, logical screen width and height
    const uchar screenPacked = cursor.byte();
    cursor.skip(2); // background colour, aspect ratio
    cursor.skipColourTable(screenPacked);
    for (;;) {
        const uchar block = cursor.byte();
        if (block == extension) {
            cursor.skip(1); // label
            cursor.skipSubBlocks();
        } else if (block == imageDescriptor) {
            cursor.skip(8); // position and size
            cursor.skipColourTable(cursor.byte());
            cursor.skip(1); // LZW code size
            cursor.skipSubBlocks();
            return;
        } else if (block == trailer) {
            throw Error(QStringLiteral("GIF 图片中没有图像"));
        } else {
            throw malformed();
        }
    }
}

} // namespace koravel
