// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/JpegRegionDecoder.h"

#include "core/Error.h"
#include "core/picture/JpegBand.h"
#include "core/picture/JpegDecoder.h"
#include "core/picture/JpegDecompression.h"
#include "core/picture/JpegScanIndex.h"
#include "core/picture/JpegScanLayout.h"

#include <algorithm>

#include <cmath>
#include <optional>
#include <vector>

namespace koravel {
namespace {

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

QImage decodeRegion(jpeg::Decompression& decompression, int eighths, QRect region) {
    decompression.start(eighths);
    const QRect scaled(QPoint(0, 0), decompression.outputSize());
    region = region.intersected(scaled);
    if (region.isEmpty())
        return QImage();
    if (qint64(region.width()) * region.height() * 4 > jpeg::Decompression::maxImageBytes)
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
    decompression.run(cropColumns, &crop);

    std::vector<JSAMPLE> buffer(size_t(crop.width) * 4);
    Rows rows{};
    rows.first = static_cast<JDIMENSION>(region.top());
    rows.end = static_cast<JDIMENSION>(region.bottom() + 1);
    rows.buffer = buffer.data();
    rows.imageRows = image.bits();
    rows.imageStride = static_cast<size_t>(image.bytesPerLine());
    rows.columnOffset = (static_cast<JDIMENSION>(region.left()) - crop.left) * size_t(4);
    rows.regionBytes = size_t(region.width()) * 4;
    decompression.run(readRows, &rows);
    decompression.finish(image);
    return image;
}

// The region from a band of MCUs around it: one MCU more on every side than it touches where
// the picture goes on, so that chroma is upsampled with the same neighbours as in the whole
// picture. Nothing when the index does not fit the picture or the band does not decode cleanly.
std::optional<QImage> decodeFromBand(const QByteArray& data, const QByteArray& scanIndex, int eighths,
                                     QRect region) {
    const std::optional<jpeg::JpegScanLayout> layout = jpeg::JpegScanLayout::read(data);
    if (!layout)
        return std::nullopt;
    const QRect scaled(QPoint(0, 0), JpegDecoder::scaledSize(QSize(layout->width, layout->height), eighths));
    region = region.intersected(scaled);
    if (region.isEmpty())
        return std::nullopt;
    const std::optional<JpegScanIndex::Rows> rows = JpegScanIndex::read(scanIndex, data, *layout);
    if (!rows)
        return std::nullopt;
    const int rowHeight = layout->mcuHeight * eighths / 8;
    const int mcuWidth = layout->mcuWidth * eighths / 8;
    const int segmentWidth = mcuWidth * rows->segmentMcus;
    jpeg::BandExtent extent{std::max(region.top() / rowHeight - 1, 0),
                            std::min(region.bottom() / rowHeight + 2, layout->mcuRows),
                            std::max((region.left() - mcuWidth) / segmentWidth, 0),
                            std::min((region.right() + mcuWidth) / segmentWidth + 1, rows->segments)};
    std::optional<QByteArray> band = jpeg::cutBand(data, *layout, *rows, extent);
    // A DC table made for the picture alone may lack the category that a re-coded value takes:
    // the band then spans whole rows, whose first values need no other, from a row further up.
    if (!band) {
        extent.firstSegment = 0;
        extent.endSegment = rows->segments;
        band = jpeg::cutBand(data, *layout, *rows, extent);
        while (!band && extent.firstRow > 0) {
            --extent.firstRow;
            band = jpeg::cutBand(data, *layout, *rows, extent);
        }
    }
    if (!band)
        return std::nullopt;
    try {
        jpeg::Decompression decompression(*band);
        QImage image = decodeRegion(
            decompression, eighths,
            region.translated(-extent.firstSegment * segmentWidth, -extent.firstRow * rowHeight));
        if (decompression.hadWarnings() || image.size() != region.size())
            return std::nullopt;
        return image;
    } catch (const Error&) {
        return std::nullopt;
    }
}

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
    jpeg::Decompression decompression(data);
    return decodeRegion(decompression, std::clamp(eighths, 1, 8), region);
}

QImage JpegRegionDecoder::decode(const QByteArray& data, const QByteArray& scanIndex, int eighths,
                                 QRect region) {
    eighths = std::clamp(eighths, 1, 8);
    if (!scanIndex.isEmpty()) {
        if (std::optional<QImage> image = decodeFromBand(data, scanIndex, eighths, region))
            return *std::move(image);
    }
    return decode(data, eighths, region);
}

} // namespace koravel
