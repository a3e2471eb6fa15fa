// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/JpegDecompression.h"

#include "core/Error.h"

#include <jerror.h>

namespace koravel::jpeg {
namespace {

// The shared error manager, and what the decompression learns from libjpeg's warnings.
struct Errors {
    ErrorManager common; // first, so that libjpeg's pointer to it points to the whole
    bool inputExhausted;
    bool dataEndedEarly;
    char firstWarning[JMSG_LENGTH_MAX];
};

Errors* errorsOf(j_common_ptr info) {
    return reinterpret_cast<Errors*>(info->err);
}

void noteMessage(j_common_ptr info, int level) {
    if (level >= 0)
        return; // trace output
    Errors* errors = errorsOf(info);
    jpeg_error_mgr& base = errors->common.base;
    // A scan that still wanted data when the data had run out: the rows it did not reach would
    // be grey. The same warning in the middle of the data is corruption libjpeg recovers from.
    if (base.msg_code == JWRN_HIT_MARKER && errors->inputExhausted)
        errors->dataEndedEarly = true;
    if (base.num_warnings == 0)
        (*base.format_message)(info, errors->firstWarning);
    ++base.num_warnings;
}

const JOCTET endOfImage[2] = {0xFF, JPEG_EOI};

void startSource(j_decompress_ptr) {}

boolean supplyEndOfImage(j_decompress_ptr info) {
    errorsOf(reinterpret_cast<j_common_ptr>(info))->inputExhausted = true;
    info->src->next_input_byte = endOfImage;
    info->src->bytes_in_buffer = sizeof endOfImage;
    return TRUE;
}

void skipSource(j_decompress_ptr info, long count) {
    if (count <= 0)
        return;
    // A marker segment is at most 65535 bytes long, so supplying markers past the end is brief.
    while (count > static_cast<long>(info->src->bytes_in_buffer)) {
        count -= static_cast<long>(info->src->bytes_in_buffer);
        supplyEndOfImage(info);
    }
    info->src->next_input_byte += count;
    info->src->bytes_in_buffer -= static_cast<size_t>(count);
}

void endSource(j_decompress_ptr) {}

constexpr long maxWorkingMemory = 1024L * 1024 * 1024;

QString describe(const ErrorManager& errors) {
    switch (errors.code) {
    case JERR_NO_SOI:
    case JERR_INPUT_EMPTY:
        return QStringLiteral("这不是 JPEG 图片");
    case JERR_NO_IMAGE:
    case JERR_INPUT_EOF:
        return QStringLiteral("JPEG 图片数据不完整");
    case JERR_OUT_OF_MEMORY:
        return QStringLiteral("内存不足，无法解码 JPEG 图片");
    default:
        return QStringLiteral("JPEG 图片数据有误（%1）").arg(QString::fromLatin1(errors.message));
    }
}

// Photoshop writes CMYK JPEGs with every channel inverted and says so in its Adobe marker.
void convertCmykToRgb(QImage& image, bool inverted) {
    const int flip = inverted ? 0 : 255;
    for (int y = 0; y < image.height(); ++y) {
        uchar* pixel = image.scanLine(y);
        QRgb* out = reinterpret_cast<QRgb*>(pixel);
        for (int x = 0; x < image.width(); ++x, pixel += 4) {
            const int c = pixel[0] ^ flip, m = pixel[1] ^ flip, yellow = pixel[2] ^ flip, k = pixel[3] ^ flip;
            out[x] = qRgb(c * k / 255, m * k / 255, yellow * k / 255);
        }
    }
}

} // namespace

// Destroying it is safe in any state, also after a failed step or a decode stopped before the
// picture's last row, and frees everything libjpeg allocated.
struct Decompression::Handle {
    Handle() = default;
    ~Handle() { jpeg_destroy_decompress(&info); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    jpeg_decompress_struct info{};
    Errors errors{};
    jpeg_source_mgr source{};
    bool cmyk = false;
};

Decompression::Decompression(const QByteArray& data) : handle_(std::make_unique<Handle>()) {
    handle_->info.err = installErrorManager(handle_->errors.common);
    handle_->errors.common.base.emit_message = noteMessage;
    jpeg_source_mgr& source = handle_->source;
    source.next_input_byte = reinterpret_cast<const JOCTET*>(data.constData());
    source.bytes_in_buffer = static_cast<size_t>(data.size());
    source.init_source = startSource;
    source.fill_input_buffer = supplyEndOfImage;
    source.skip_input_data = skipSource;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = endSource;
    run(
        [](j_decompress_ptr info, void* context) {
            jpeg_create_decompress(info);
            info->mem->max_memory_to_use = maxWorkingMemory;
            info->src = static_cast<jpeg_source_mgr*>(context);
            jpeg_read_header(info, TRUE);
        },
        &source);
}

Decompression::~Decompression() = default;

QSize Decompression::size() const {
    return QSize(static_cast<int>(handle_->info.image_width), static_cast<int>(handle_->info.image_height));
}

void Decompression::start(int eighths) {
    jpeg_decompress_struct& info = handle_->info;
    info.scale_num = static_cast<unsigned int>(eighths);
    info.scale_denom = 8;
    handle_->cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // Four bytes a pixel either way, written straight into the rows of an RGB32 image.
    if (handle_->cmyk)
        info.out_color_space = JCS_CMYK;
    else
        info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    run([](j_decompress_ptr started, void*) { jpeg_start_decompress(started); }, nullptr);
}

QSize Decompression::outputSize() const {
    return QSize(static_cast<int>(handle_->info.output_width), static_cast<int>(handle_->info.output_height));
}

void Decompression::run(void (*step)(j_decompress_ptr info, void* context), void* context) {
    if (!runStep(&handle_->info, handle_->errors.common, step, context))
        throw Error(describe(handle_->errors.common));
}

void Decompression::finish(QImage& image) {
    if (handle_->errors.dataEndedEarly)
        throw Error(QStringLiteral("JPEG 图片数据不完整"));
    if (handle_->cmyk)
        convertCmykToRgb(image, handle_->info.saw_Adobe_marker != FALSE);
}

bool Decompression::hadWarnings() const {
    return handle_->errors.common.base.num_warnings != 0;
}

void Decompression::refuseDamage() {
    run([](j_decompress_ptr info, void*) { jpeg_finish_decompress(info); }, nullptr);
    if (hadWarnings())
        throw Error(
            QStringLiteral("JPEG 图片数据有误（%1）").arg(QString::fromLatin1(handle_->errors.firstWarning)));
}

} // namespace koravel::jpeg
