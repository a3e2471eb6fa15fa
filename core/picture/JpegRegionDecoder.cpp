#include "core/picture/JpegRegionDecoder.h"

#include "core/Error.h"
#include "core/picture/JpegDecoder.h"
#include "core/picture/JpegErrorManager.h"

#include <jerror.h>

#include <cmath>
#include <vector>

namespace koravel {
namespace {

// The shared error manager, and what the decoder learns from libjpeg's warnings.
struct ErrorManager {
    jpeg::ErrorManager common; // first, so that libjpeg's pointer to it points to the whole
    bool inputExhausted;
    bool dataEndedEarly;
};

// libjpeg's memory source warns JWRN_JPEG_EOF when the data runs out and then supplies an
// end-of-image marker; a scan that still wanted data then hits it and warns JWRN_HIT_MARKER.
// Only that second warning means rows are missing: a file whose final marker alone is missing
// decodes as a whole.
void noteMessage(j_common_ptr info, int level) {
    if (level >= 0)
        return; // trace output
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    jpeg_error_mgr& base = errors->common.base;
    if (base.msg_code == JWRN_JPEG_EOF)
        errors->inputExhausted = true;
    else if (base.msg_code == JWRN_HIT_MARKER && errors->inputExhausted)
        errors->dataEndedEarly = true;
    ++base.num_warnings;
}

// The same limits as a full decode: libjpeg's own buffers (a progressive picture keeps all its
// coefficients) and the decoded image.
constexpr long maxWorkingMemory = 1024L * 1024 * 1024;
constexpr qint64 maxImageBytes = qint64(256) * 1024 * 1024;

QString describe(const jpeg::ErrorManager& errors) {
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

// What the steps below hand to libjpeg: plain data only, since a fatal error jumps over them.
struct Crop {
    JDIMENSION left;
    JDIMENSION width;
};

struct Rows {
    JDIMENSION first;    // the region's first row
    JDIMENSION end;      // one past its last row
    JSAMPROW buffer;     // one cropped row as libjpeg writes it
    uchar* imageRows;    // where the region's first row goes
    size_t imageStride;  // bytes per image row
    size_t columnOffset; // bytes from the start of the cropped row to the region's first pixel
    size_t regionBytes;  // bytes of one region row
};

void readHeader(j_decompress_ptr info, void* data) {
    const auto* bytes = static_cast<const QByteArray*>(data);
    jpeg_create_decompress(info);
    info->mem->max_memory_to_use = maxWorkingMemory;
    jpeg_mem_src(info, reinterpret_cast<const unsigned char*>(bytes->constData()),
                 static_cast<unsigned long>(bytes->size()));
    jpeg_read_header(info, TRUE);
}

void startDecompress(j_decompress_ptr info, void*) {
    jpeg_start_decompress(info);
}

void cropColumns(j_decompress_ptr info, void* context) {
    auto* crop = static_cast<Crop*>(context);
    jpeg_crop_scanline(info, &crop->left, &crop->width);
}

void readRows(j_decompress_ptr info, void* context) {
    const auto* rows = static_cast<const Rows*>(context);
    if (rows->first > 0)
        jpeg_skip_scanlines(info, rows->first);
    while (info->output_scanline < rows->end) {
        uchar* target = rows->imageRows + rows->imageStride * (info->output_scanline - rows->first);
        JSAMPROW buffer = rows->buffer;
        jpeg_read_scanlines(info, &buffer, 1);
        std::copy_n(rows->buffer + rows->columnOffset, rows->regionBytes, target);
    }
}

// Photoshop writes CMYK JPEGs with every channel inverted and says so in its Adobe marker.
void convertCmykToRgb(QImage& image, bool inverted) {
    for (int y = 0; y < image.height(); ++y) {
        uchar* pixel = image.scanLine(y);
        QRgb* out = reinterpret_cast<QRgb*>(pixel);
        for (int x = 0; x < image.width(); ++x, pixel += 4) {
            const int flip = inverted ? 0 : 255;
            const int c = pixel[0] ^ flip, m = pixel[1] ^ flip, yellow = pixel[2] ^ flip, k = pixel[3] ^ flip;
            out[x] = qRgb(c * k / 255, m * k / 255, yellow * k / 255);
        }
    }
}

// The decompression object with its error manager. Destroying it is safe in any state and frees
// everything libjpeg allocated, also when the decode stops before the picture's last row.
struct DecompressionHandle {
    DecompressionHandle() = default;
    ~DecompressionHandle() { jpeg_destroy_decompress(&info); }
    DecompressionHandle(const DecompressionHandle&) = delete;
    DecompressionHandle& operator=(const DecompressionHandle&) = delete;

    jpeg_decompress_struct info{};
    ErrorManager errors{};
};

// One libjpeg decompression of a picture in memory. `data` must outlive it.
class Decompression {
public:
    explicit Decompression(const QByteArray& data) {
        handle_.info.err = jpeg::installErrorManager(handle_.errors.common);
        handle_.errors.common.base.emit_message = noteMessage;
        run(readHeader, const_cast<QByteArray*>(&data));
    }

    QImage decode(int eighths, QRect region) {
        handle_.info.scale_num = static_cast<unsigned int>(eighths);
        handle_.info.scale_denom = 8;
        const bool cmyk =
            handle_.info.jpeg_color_space == JCS_CMYK || handle_.info.jpeg_color_space == JCS_YCCK;
        // Four bytes a pixel either way, laid out as RGB32 expects; CMYK is turned into RGB after.
        if (cmyk)
            handle_.info.out_color_space = JCS_CMYK;
        else
            handle_.info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
        run(startDecompress, nullptr);

        const QRect scaled(0, 0, static_cast<int>(handle_.info.output_width),
                           static_cast<int>(handle_.info.output_height));
        region = region.intersected(scaled);
        if (region.isEmpty())
            return QImage();
        if (qint64(region.width()) * region.height() * 4 > maxImageBytes)
            throw Error(QStringLiteral("JPEG 图片区域太大（%1 × %2 像素），无法显示")
                            .arg(region.width())
                            .arg(region.height()));
        QImage image(region.size(), QImage::Format_RGB32);
        if (image.isNull())
            throw Error(QStringLiteral("JPEG 图片区域太大（%1 × %2 像素），内存不足以显示")
                            .arg(region.width())
                            .arg(region.height()));

        // Upsampled chroma blends each pixel with its neighbour's sample: libjpeg treats the side
        // edges of a crop as the picture's edges, which changes the pixels next to them, so the
        // crop reaches a pixel beyond the region wherever the picture goes on (libjpeg widens it
        // further to whole blocks). Skipping rows keeps the rows above as context: the region's
        // first row needs no margin.
        const int left = std::max(region.left() - 1, 0);
        const int right = std::min(region.right() + 2, scaled.width());
        Crop crop{static_cast<JDIMENSION>(left), static_cast<JDIMENSION>(right - left)};
        run(cropColumns, &crop);

        std::vector<JSAMPLE> buffer(size_t(crop.width) * 4);
        Rows rows{};
        rows.first = static_cast<JDIMENSION>(region.top());
        rows.end = static_cast<JDIMENSION>(region.bottom() + 1);
        rows.buffer = buffer.data();
        rows.imageRows = image.bits();
        rows.imageStride = static_cast<size_t>(image.bytesPerLine());
        rows.columnOffset = (static_cast<JDIMENSION>(region.left()) - crop.left) * size_t(4);
        rows.regionBytes = size_t(region.width()) * 4;
        run(readRows, &rows);
        if (handle_.errors.dataEndedEarly)
            throw Error(QStringLiteral("JPEG 图片数据不完整"));
        if (cmyk)
            convertCmykToRgb(image, handle_.info.saw_Adobe_marker != FALSE);
        return image;
    }

private:
    void run(void (*step)(j_decompress_ptr, void*), void* context) {
        if (!jpeg::runStep(&handle_.info, handle_.errors.common, step, context))
            throw Error(describe(handle_.errors.common));
    }

    // A member, so that it is destroyed also when the constructor throws.
    DecompressionHandle handle_;
};

} // namespace

int JpegRegionDecoder::scaleForZoom(double zoom) {
    if (!(zoom > 0))
        return 8;
    // A zoom a rounding error above an exact eighth still takes that eighth.
    const double eighths = std::ceil(zoom * 8 - 1e-9);
    return static_cast<int>(std::clamp(eighths, 1.0, 8.0));
}

QRect JpegRegionDecoder::scaledArea(QSize pictureSize, int eighths, QRect area) {
    const auto down = [eighths](qint64 v) { return static_cast<int>(v * eighths / 8); };
    const auto up = [eighths](qint64 v) { return static_cast<int>((v * eighths + 7) / 8); };
    const QRect scaled(QPoint(0, 0), JpegDecoder::scaledSize(pictureSize, eighths));
    const QRect covering(QPoint(down(area.left()), down(area.top())),
                         QPoint(up(qint64(area.right()) + 1) - 1, up(qint64(area.bottom()) + 1) - 1));
    return covering.intersected(scaled);
}

QImage JpegRegionDecoder::decode(const QByteArray& data, int eighths, QRect region) {
    Decompression decompression(data);
    return decompression.decode(std::clamp(eighths, 1, 8), region);
}

} // namespace koravel
