#include "bench/JpegWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace koravel::bench {
namespace {

struct Compressor {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;

    Compressor() {
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &buffer, &size);
    }
    ~Compressor() {
        jpeg_destroy_compress(&info);
        std::free(buffer);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
};

// A small fast generator; the noise need not be good, only not compressible.
struct Noise {
    unsigned state = 2463534242u;
    int next(int amplitude) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<int>(state % (2 * amplitude + 1)) - amplitude;
    }
};

unsigned char clamp(double value) {
    return static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value);
}

} // namespace

QByteArray photoLikeJpeg(int width, int height, int quality) {
    Compressor compressor;
    jpeg_compress_struct& info = compressor.info;
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);

    Noise noise;
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        const double y = info.next_scanline;
        for (int x = 0; x < width; ++x) {
            const double field = std::sin(x / 310.0 + y / 470.0) + std::cos(x / 730.0 - y / 190.0);
            const double detail = 18 * std::sin(x / 9.0) * std::cos(y / 13.0);
            unsigned char* pixel = &row[static_cast<std::size_t>(x) * 3];
            pixel[0] = clamp(120 + 50 * field + detail + noise.next(14));
            pixel[1] = clamp(100 + 40 * field - detail + noise.next(14));
            pixel[2] = clamp(80 - 30 * field + detail + noise.next(14));
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    return QByteArray(reinterpret_cast<const char*>(compressor.buffer),
                      static_cast<qsizetype>(compressor.size));
}

} // namespace koravel::bench
