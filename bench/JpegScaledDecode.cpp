// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/JpegScaledDecode.h"

#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace koravel::bench {
namespace {

// Decodes a JPEG held in memory with libjpeg, which shrinks the picture while decoding. The struct
// ties the library's state to a scope, so it is released on return, and the function makes the
// calls in the order libjpeg requires.
struct Decompressor {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};

    Decompressor() {
        // The error handler must be in place before the create call, which may already report
        // through it.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
    }
    ~Decompressor() { jpeg_destroy_decompress(&info); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
};

} // namespace

long long decodeScaled(const QByteArray& jpeg, int denominator) {
    Decompressor decompressor;
    jpeg_decompress_struct& info = decompressor.info;
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    // Reading the header sets defaults, so these choices must follow it and precede the start.
    info.out_color_space = JCS_EXT_BGRX;
    info.scale_num = 1;
    info.scale_denom = static_cast<unsigned int>(denominator);
    jpeg_start_decompress(&info);
    // The output size is final only after the start: 4000 x 3000 at 1/8 gives 500 x 375, a stride
    // of 2000 and 750000 bytes.
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * 4;
    std::vector<unsigned char> pixels(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {pixels.data() + stride * info.output_scanline};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    return static_cast<long long>(pixels.size());
}

} // namespace koravel::bench
