#include "core/picture/JpegDecoder.h"

#include "core/Error.h"
#include "core/picture/JpegErrorManager.h"

#include <jerror.h>

namespace koravel {
namespace {

// The shared error manager, and what the decoder learns from libjpeg's warnings.
struct ErrorManager {
    jpeg::ErrorManager common; // first, so that libjpeg's pointer to it points to the whole
    bool inputExhausted;
    bool dataEndedEarly;
    char firstWarning[JMSG_LENGTH_MAX];
};

ErrorManager* errorManagerOf(j_common_ptr info) {
    return reinterpret_cast<ErrorManager*>(info->err);
}

void noteMessage(j_common_ptr info, int level) {
    if (level >= 0)
        return; // trace output
    ErrorManager* errors = errorManagerOf(info);
    jpeg_error_mgr& base = errors->common.base;
    // A scan that still wanted data when the data had run out: the rows it did not reach would
    // be grey. The same warning in the middle of the data is corruption libjpeg recovers from.
    if (base.msg_code == JWRN_HIT_MARKER && errors->inputExhausted)
        errors->dataEndedEarly = true;
    if (base.num_warnings == 0)
        (*base.format_message)(info, errors->firstWarning);
    ++base.num_warnings;
}

// The source: the whole picture in memory. Past its end the source supplies end-of-image
// markers, so that a file whose final marker is missing, as some writers leave it, decodes
// without complaint, while a scan cut short hits the marker and warns (noteMessage).
const JOCTET endOfImage[2] = {0xFF, JPEG_EOI};

void startSource(j_decompress_ptr) {}

boolean supplyEndOfImage(j_decompress_ptr info) {
    errorManagerOf(reinterpret_cast<j_common_ptr>(info))->inputExhausted = true;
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

// Limits that keep a damaged header (a JPEG claims up to 65500 x 65500 pixels) from exhausting
// memory: libjpeg's own buffers, which for a progressive picture hold all its coefficients, and
// the decoded image, which Qt's image readers limit alike.
constexpr long maxWorkingMemory = 1024L * 1024 * 1024;
constexpr qint64 maxImageBytes = qint64(256) * 1024 * 1024;

using Step = void (*)(j_decompress_ptr info, void* context);

QString describe(const jpeg::ErrorManager& errors) {
    const QString detail = QString::fromLatin1(errors.message);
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
        return QStringLiteral("JPEG 图片数据有误（%1）").arg(detail);
    }
}

// The decompression object with its error manager. Destroying it is safe in any state, also
// after a failed step, and frees everything libjpeg allocated.
struct DecompressionHandle {
    DecompressionHandle() = default;
    ~DecompressionHandle() { jpeg_destroy_decompress(&info); }
    DecompressionHandle(const DecompressionHandle&) = delete;
    DecompressionHandle& operator=(const DecompressionHandle&) = delete;

    jpeg_decompress_struct info{};
    ErrorManager errors{};
    jpeg_source_mgr source{};
};

// One libjpeg decompression of a picture in memory. `data` must outlive it.
class Decompression {
public:
    explicit Decompression(const QByteArray& data) {
        handle_.info.err = jpeg::installErrorManager(handle_.errors.common);
        handle_.errors.common.base.emit_message = noteMessage;
        jpeg_source_mgr& source = handle_.source;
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

    QSize size() const {
        return QSize(static_cast<int>(handle_.info.image_width), static_cast<int>(handle_.info.image_height));
    }

    QImage decode(int eighths, JpegDecoder::Damage damage) {
        handle_.info.scale_num = static_cast<unsigned int>(eighths);
        handle_.info.scale_denom = 8;
        const bool cmyk =
            handle_.info.jpeg_color_space == JCS_CMYK || handle_.info.jpeg_color_space == JCS_YCCK;
        // Both four bytes a pixel, written straight into the rows of an RGB32 image; CMYK is
        // turned into RGB in place afterwards.
        if (cmyk)
            handle_.info.out_color_space = JCS_CMYK;
        else
            handle_.info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
        run([](j_decompress_ptr info, void*) { jpeg_start_decompress(info); }, nullptr);

        if (qint64(handle_.info.output_width) * handle_.info.output_height * 4 > maxImageBytes)
            throw Error(QStringLiteral("JPEG 图片太大（%1 × %2 像素），无法显示")
                            .arg(handle_.info.output_width)
                            .arg(handle_.info.output_height));
        QImage image(static_cast<int>(handle_.info.output_width),
                     static_cast<int>(handle_.info.output_height), QImage::Format_RGB32);
        if (image.isNull())
            throw Error(QStringLiteral("JPEG 图片太大（%1 × %2 像素），内存不足以显示")
                            .arg(handle_.info.output_width)
                            .arg(handle_.info.output_height));
        Rows rows{image.bits(), static_cast<size_t>(image.bytesPerLine())};
        run(
            [](j_decompress_ptr info, void* context) {
                const auto* target = static_cast<const Rows*>(context);
                while (info->output_scanline < info->output_height) {
                    JSAMPROW row = target->first + target->stride * info->output_scanline;
                    jpeg_read_scanlines(info, &row, 1);
                }
            },
            &rows);
        if (handle_.errors.dataEndedEarly)
            throw Error(QStringLiteral("JPEG 图片数据不完整"));
        if (damage == JpegDecoder::Damage::Refused) {
            // The rest of the data up to the end-of-image marker may hold damage too.
            run([](j_decompress_ptr info, void*) { jpeg_finish_decompress(info); }, nullptr);
            if (handle_.errors.common.base.num_warnings != 0)
                throw Error(QStringLiteral("JPEG 图片数据有误（%1）")
                                .arg(QString::fromLatin1(handle_.errors.firstWarning)));
        }
        if (cmyk)
            convertCmykToRgb(image, handle_.info.saw_Adobe_marker != FALSE);
        return image;
    }

private:
    struct Rows {
        unsigned char* first;
        size_t stride;
    };

    void run(Step step, void* context) {
        if (!jpeg::runStep(&handle_.info, handle_.errors.common, step, context))
            throw Error(describe(handle_.errors.common));
    }

    // Photoshop writes CMYK JPEGs with every channel inverted and says so in its Adobe marker.
    static void convertCmykToRgb(QImage& image, bool inverted) {
        for (int y = 0; y < image.height(); ++y) {
            uchar* pixel = image.scanLine(y);
            QRgb* out = reinterpret_cast<QRgb*>(pixel);
            for (int x = 0; x < image.width(); ++x, pixel += 4) {
                int c = pixel[0], m = pixel[1], yellow = pixel[2], k = pixel[3];
                if (!inverted) {
                    c = 255 - c;
                    m = 255 - m;
                    yellow = 255 - yellow;
                    k = 255 - k;
                }
                out[x] = qRgb(c * k / 255, m * k / 255, yellow * k / 255);
            }
        }
    }

    // A member, so that it is destroyed also when the constructor throws.
    DecompressionHandle handle_;
};

} // namespace

QSize JpegDecoder::readSize(const QByteArray& data) {
    return Decompression(data).size();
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
    Decompression decompression(data);
    return decompression.decode(scaleFor(decompression.size(), target), damage);
}

void JpegDecoder::verify(const QByteArray& data) {
    decode(data, QSize(1, 1));
}

} // namespace koravel
