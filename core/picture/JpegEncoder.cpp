// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/JpegEncoder.h"

#include "core/Error.h"
#include "core/picture/JpegErrorManager.h"

#include <jerror.h>

#include <cstdlib>
#include <cstring>

namespace koravel {
namespace {

// The destination: a buffer from malloc that grows as libjpeg fills it. Plain C memory, so
// that growing it inside libjpeg's calls throws nothing; the handle frees it.
struct Destination {
    jpeg_destination_mgr base; // first, so that libjpeg's pointer to it points to the whole
    JOCTET* data;
    size_t capacity;
    size_t size; // the bytes finished, set when libjpeg is done
};

constexpr size_t firstCapacity = 64 * 1024;

Destination* destinationOf(j_compress_ptr info) {
    return reinterpret_cast<Destination*>(info->dest);
}

// Moves the buffer to one of `capacity` bytes whose first `used` bytes are the output so far.
bool grow(Destination* destination, size_t capacity, size_t used) {
    auto* data = static_cast<JOCTET*>(std::realloc(destination->data, capacity));
    if (data == nullptr)
        return false;
    destination->data = data;
    destination->capacity = capacity;
    destination->base.next_output_byte = data + used;
    destination->base.free_in_buffer = capacity - used;
    return true;
}

void startDestination(j_compress_ptr info) {
    Destination* destination = destinationOf(info);
    if (!grow(destination, firstCapacity, 0))
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 0);
}

// Called with the buffer full: the buffer doubles. The whole buffer is output: libjpeg's Huffman
// coder fills it through copies of next_output_byte and free_in_buffer and calls this without
// storing them back, so those two may still say where the current block of coefficients began.
boolean emptyDestination(j_compress_ptr info) {
    Destination* destination = destinationOf(info);
    if (!grow(destination, destination->capacity * 2, destination->capacity))
        ERREXIT1(info, JERR_OUT_OF_MEMORY, 1);
    return TRUE;
}

void finishDestination(j_compress_ptr info) {
    Destination* destination = destinationOf(info);
    destination->size = destination->capacity - destination->base.free_in_buffer;
}

void ignoreMessage(j_common_ptr, int) {}

struct CompressionHandle {
    CompressionHandle() = default;
    ~CompressionHandle() {
        jpeg_destroy_compress(&info);
        std::free(destination.data);
    }
    CompressionHandle(const CompressionHandle&) = delete;
    CompressionHandle& operator=(const CompressionHandle&) = delete;

    jpeg_compress_struct info{};
    jpeg::ErrorManager errors{};
    Destination destination{};
};

struct Job {
    const QImage* image;
    Destination* destination;
    int quality;
};

void compress(j_compress_ptr info, void* context) {
    const auto* job = static_cast<const Job*>(context);
    jpeg_create_compress(info);
    info->dest = &job->destination->base;
    info->image_width = static_cast<JDIMENSION>(job->image->width());
    info->image_height = static_cast<JDIMENSION>(job->image->height());
    info->input_components = 4;
    // RGB32 rows as they lie in memory: B, G, R, X on little-endian machines.
    info->in_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_set_defaults(info);
    jpeg_set_quality(info, job->quality, TRUE);
    jpeg_start_compress(info, TRUE);
    while (info->next_scanline < info->image_height) {
        auto* row = const_cast<JSAMPROW>(job->image->constScanLine(static_cast<int>(info->next_scanline)));
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
}

} // namespace

QByteArray JpegEncoder::encode(const QImage& image, int quality) {
    if (image.isNull())
        throw Error(QStringLiteral("没有要编码为 JPEG 的图像"));
    const QImage rows = image.convertToFormat(QImage::Format_RGB32);
    CompressionHandle handle;
    handle.info.err = jpeg::installErrorManager(handle.errors);
    handle.errors.base.emit_message = ignoreMessage;
    Destination& destination = handle.destination;
    destination.base.init_destination = startDestination;
    destination.base.empty_output_buffer = emptyDestination;
    destination.base.term_destination = finishDestination;
    Job job{&rows, &destination, quality};
    if (!jpeg::runStep(&handle.info, handle.errors, compress, &job)) {
        if (handle.errors.code == JERR_OUT_OF_MEMORY)
            throw Error(QStringLiteral("内存不足，无法编码 JPEG 图片"));
        throw Error(
            QStringLiteral("无法编码 JPEG 图片（%1）").arg(QString::fromLatin1(handle.errors.message)));
    }
    return QByteArray(reinterpret_cast<const char*>(destination.data),
                      static_cast<qsizetype>(destination.size));
}

} // namespace koravel
