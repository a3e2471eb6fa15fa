#include "PictureSamples.h"

#include <QBuffer>
#include <QImageWriter>

#include <jpeglib.h>
#include <libheif/heif.h>

#include <cstdlib>
#include <map>

namespace koravel::test {

QImage PictureSamples::detailed(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    quint32 state = 12345;
    const auto grain = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>(state >> 26); // 0..63
    };
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int r = (x * 255 / std::max(1, size.width() - 1)) * 3 / 4 + grain();
            const int g = (y * 255 / std::max(1, size.height() - 1)) * 3 / 4 + grain();
            const int b = ((x + y) % 64) * 3 + grain();
            image.setPixel(x, y, qRgb(std::min(r, 255), std::min(g, 255), std::min(b, 255)));
        }
    }
    return image;
}

QByteArray PictureSamples::jpeg(const QImage& image, int horizontalSampling, int verticalSampling,
                                bool progressive) {
    const bool grey = image.format() == QImage::Format_Grayscale8;
    const QImage pixels = image.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors); // a sample that cannot be written ends the test program
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(pixels.width());
    info.image_height = static_cast<JDIMENSION>(pixels.height());
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (!grey) {
        info.comp_info[0].h_samp_factor = horizontalSampling;
        info.comp_info[0].v_samp_factor = verticalSampling;
    }
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uchar*>(pixels.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    free(buffer);
    return bytes;
}

QByteArray PictureSamples::written(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(100);
    if (!writer.write(image))
        qFatal("cannot write %s sample: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

int PictureSamples::largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

} // namespace koravel::test
