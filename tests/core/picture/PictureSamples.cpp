// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/picture/PictureSamples.h"

#include <QBuffer>
#include <QImageWriter>

#include <jpeglib.h>
#include <libheif/heif.h>

#include <cstdlib>
#include <map>

// x265, which libheif encodes the HEIC samples with, leaves one parameter block of its own
// allocated after every encoder is released; the program only decodes HEIC and never loads it.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this hook by its exact name, hence the C linkage. Each line holds one
    // suppression, matched against the stack of the leaked allocation.
    return "leak:libx265.so\n";
}

namespace koravel::test {

QImage PictureSamples::detailed(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    quint32 state = 12345;
    // A linear congruential generator that wraps at 32 bits. The top six bits are used because the
    // low bits of such a generator repeat after short periods. The fixed start value gives the
    // same image for a given size.
    const auto grain = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>(state >> 26); // 0..63
    };
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // The ramp runs to 255 * 3 / 4 = 191, and 63 of grain on top gives 254, so the detail
            // is not flattened at white. The max() avoids a division by zero for an image one
            // pixel wide. Each channel draws its own grain, so the noise is in the colours too.
            const int r = (x * 255 / std::max(1, size.width() - 1)) * 3 / 4 + grain();
            const int g = (y * 255 / std::max(1, size.height() - 1)) * 3 / 4 + grain();
            const int b = ((x + y) % 64) * 3 + grain();
            image.setPixel(x, y, qRgb(std::min(r, 255), std::min(g, 255), std::min(b, 255)));
        }
    }
    return image;
}

// Uses libjpeg directly for control over chroma sampling, scan type and restart markers. The order
// of the calls matters: the defaults overwrite earlier settings, and everything has to be set
// before compression starts.
QByteArray PictureSamples::jpeg(const QImage& image, int horizontalSampling, int verticalSampling,
                                bool progressive, int restartRows) {
    // Only an image already in Grayscale8 gives a JPEG of one component; the sampling factors are
    // then ignored.
    const bool grey = image.format() == QImage::Format_Grayscale8;
    const QImage pixels = image.convertToFormat(grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // Set before jpeg_create_compress, which already reports its own errors through it.
    info.err = jpeg_std_error(&errors); // a sample that cannot be written ends the test program
    jpeg_create_compress(&info);
    // A null buffer of size 0 makes jpeg_mem_dest allocate one and replace it as the data grows.
    // It belongs to the caller, so it is freed below.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(pixels.width());
    info.image_height = static_cast<JDIMENSION>(pixels.height());
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Reads in_color_space to choose the components, so the colour space must be set first.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (!grey) {
        // Component 0 is the luma; the two chroma components keep a factor of 1. So 2 and 2 give
        // 4:2:0, 2 and 1 give 4:2:2, and 1 and 1 give full chroma.
        info.comp_info[0].h_samp_factor = horizontalSampling;
        info.comp_info[0].v_samp_factor = verticalSampling;
    }
    if (progressive)
        jpeg_simple_progression(&info);
    // Counted in rows of MCUs, not of pixels; 0 writes no restart markers.
    info.restart_in_rows = restartRows;
    jpeg_start_compress(&info, TRUE);
    // The library advances next_scanline itself. Asking for each row's address skips the padding
    // QImage may put at row ends.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uchar*>(pixels.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Buffer and size are final only after jpeg_finish_compress, and the bytes must be copied
    // before the buffer is freed.
    const QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    free(buffer);
    return bytes;
}

namespace {

// Writes the low 16 bits, lowest byte first: 0x0112 becomes 12 01.
void appendWord(QByteArray& bytes, int value) {
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>(value >> 8 & 0xFF));
}

// LZW data that any decoder reads: every pixel as its own 9-bit code, with a clear code often
// enough that the code width never grows. Packed from the lowest bit, in sub-blocks of at
// most 255 bytes.
QByteArray lzwOfIndices(const QList<int>& indices) {
    // New table entries start at 258, and a decoder adds at most one for each code after a clear.
    // 250 codes reach entry 506 at most, short of the 512 at which codes become 10 bits wide.
    constexpr int clearCode = 256, endCode = 257, codesBetweenClears = 250;
    QByteArray packed;
    quint32 bits = 0;
    int bitCount = 0;
    const auto put = [&](int code) {
        // At most 7 bits are left from the code before, so 16 of the 32 are used. Clear code 256
        // gives byte 00 and leaves a single 1 bit; index 3 then makes 3 << 1 | 1 = 7, so byte 07
        // follows.
        bits |= quint32(code) << bitCount;
        bitCount += 9;
        while (bitCount >= 8) {
            packed.append(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    for (qsizetype i = 0; i < indices.size(); ++i) {
        // Also true at index 0, so the data begins with the clear code.
        if (i % codesBetweenClears == 0)
            put(clearCode);
        put(indices[i]);
    }
    put(endCode);
    if (bitCount > 0)
        packed.append(static_cast<char>(bits & 0xFF));
    QByteArray blocks;
    // Each block is led by its length in one byte: 600 bytes are split into 255, 255 and 90. The
    // empty block after the loop ends the data.
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        blocks.append(static_cast<char>(block.size()));
        blocks.append(block);
    }
    blocks.append('\0');
    return blocks;
}

} // namespace

// Collects the colours of all frames before writing anything, because the shared colour table
// comes ahead of the first frame.
QByteArray PictureSamples::gif(const QList<QImage>& frames) {
    QList<QRgb> palette;
    QList<QList<int>> indices;
    for (const QImage& frame : frames) {
        QList<int>& frameIndices = indices.emplace_back();
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                // Forced opaque, so that pixels differing only in alpha share one entry.
                const QRgb colour = frame.pixel(x, y) | 0xFF000000;
                qsizetype index = palette.indexOf(colour);
                if (index < 0) {
                    index = palette.size();
                    palette.append(colour);
                }
                frameIndices.append(static_cast<int>(index));
            }
        }
    }
    // A higher index would collide with the clear and end codes and would not fit the table.
    if (palette.size() > 256)
        qFatal("GIF sample with more than 256 colours");
    // Written for every frame, so all frames must have the size of the first, and the list must
    // not be empty.
    const QSize size = frames.first().size();
    QByteArray bytes("GIF89a");
    appendWord(bytes, size.width());
    appendWord(bytes, size.height());
    bytes.append(static_cast<char>(0xF7)); // a global colour table of 256 entries
    bytes.append(2, '\0');                 // background colour, aspect ratio
    for (int entry = 0; entry < 256; ++entry) {
        // Unused entries are filled with black, as the header announces a full table of 768 bytes.
        const QRgb colour = entry < palette.size() ? palette[entry] : 0;
        bytes.append(static_cast<char>(qRed(colour)));
        bytes.append(static_cast<char>(qGreen(colour)));
        bytes.append(static_cast<char>(qBlue(colour)));
    }
    for (const QList<int>& frameIndices : indices) {
        // A graphic control extension: 1/10 s a frame, so that readers see an animation.
        bytes.append(QByteArray::fromHex("21f904000a000000"));
        bytes.append(',');
        appendWord(bytes, 0);
        appendWord(bytes, 0);
        appendWord(bytes, size.width());
        appendWord(bytes, size.height());
        bytes.append('\0'); // no local colour table, not interlaced
        bytes.append(8);    // LZW minimum code size
        bytes.append(lzwOfIndices(frameIndices));
    }
    bytes.append(';');
    return bytes;
}

QByteArray PictureSamples::heic(const QImage& image, int orientation, const QImage& thumbnail,
                                int thumbnailBound) {
    // A static local, so libheif is started once, on the first call, however many samples are
    // made.
    static const bool initialised = heif_init(nullptr).code == heif_error_Ok;
    if (!initialised)
        qFatal("cannot start libheif");
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    const auto check = [](heif_error error) {
        if (error.code != heif_error_Ok)
            qFatal("cannot write HEIC sample: %s", error.message);
    };
    check(heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder));
    check(heif_encoder_set_lossy_quality(encoder, 95));
    // The caller owns the returned image and has to release it.
    const auto heifImageOf = [&check](const QImage& source) {
        const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
        heif_image* picture = nullptr;
        check(heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                                &picture));
        check(heif_image_add_plane(picture, heif_channel_interleaved, rgb.width(), rgb.height(), 8));
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
        // Copied row by row because the plane's stride can be larger than width * 3.
        for (int y = 0; y < rgb.height(); ++y)
            std::copy_n(rgb.constScanLine(y), rgb.width() * 3, plane + qsizetype(stride) * y);
        return picture;
    };

    heif_encoding_options* options = heif_encoding_options_alloc();
    // The values of heif_orientation are those of the Exif tag, 1 to 8, so the number can be cast
    // directly.
    options->image_orientation = static_cast<heif_orientation>(orientation);
    heif_image* picture = heifImageOf(image);
    heif_image_handle* handle = nullptr;
    check(heif_context_encode_image(context, picture, encoder, options, &handle));
    if (!thumbnail.isNull()) {
        heif_image* small = heifImageOf(thumbnail);
        heif_image_handle* thumbnailHandle = nullptr;
        // Attached to the main image through its handle, so that image is encoded first and its
        // handle kept until after this. The thumbnail may show a different picture.
        check(heif_context_encode_thumbnail(context, small, handle, encoder, options, thumbnailBound,
                                            &thumbnailHandle));
        heif_image_handle_release(thumbnailHandle);
        heif_image_release(small);
    }
    // The context keeps the encoded data, so handles, images and encoder can go before the file is
    // written; the context itself cannot.
    heif_image_handle_release(handle);
    heif_encoding_options_free(options);
    heif_image_release(picture);
    heif_encoder_release(encoder);

    QByteArray bytes;
    heif_writer writer{};
    writer.writer_api_version = 1;
    // libheif takes a plain function pointer, so the lambda captures nothing and reaches the byte
    // array through userdata, the last argument of heif_context_write.
    writer.write = [](heif_context*, const void* data, size_t size, void* userdata) {
        static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data),
                                                   static_cast<qsizetype>(size));
        return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
    };
    check(heif_context_write(context, &writer, &bytes));
    heif_context_free(context);
    return bytes;
}

// Lays the file out as header (0 to 7), bit depths (8 to 15), pixels from 16 and then the
// directory. An orientation of 0 leaves the tag out.
QByteArray PictureSamples::tiff(const QImage& image, int orientation) {
    const auto appendDword = [](QByteArray& bytes, quint32 value) {
        appendWord(bytes, static_cast<int>(value & 0xFFFF));
        appendWord(bytes, static_cast<int>(value >> 16));
    };
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // Packed without QImage's row padding: 5 pixels add 15 bytes, though the row takes 16 in
    // memory.
    QByteArray pixels;
    for (int y = 0; y < rgb.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
    struct Entry {
        int tag, type;
        quint32 value;
    };
    constexpr int shortType = 3, longType = 4;
    const quint32 bitsOffset = 8, pixelOffset = 16;
    // TIFF wants the entries in ascending order of tag. The picture is one strip: 273 is its
    // offset, 278 its rows and 279 its length in bytes.
    std::vector<Entry> entries = {
        {256, longType, quint32(rgb.width())},
        {257, longType, quint32(rgb.height())},
        {258, shortType, 0}, // BitsPerSample: three values, stored at bitsOffset
        {259, shortType, 1}, // no compression
        {262, shortType, 2}, // RGB
        {273, longType, pixelOffset},
        {274, shortType, quint32(orientation)},
        {277, shortType, 3},
        {278, longType, quint32(rgb.height())},
        {279, longType, quint32(pixels.size())},
    };
    // Has to come before the entry count is written.
    if (orientation == 0)
        std::erase_if(entries, [](const Entry& entry) { return entry.tag == 274; });
    QByteArray bytes("II*\0", 4);
    // For 40 x 30 pixels this is 16 + 3600 = 3616.
    appendDword(bytes, pixelOffset + static_cast<quint32>(pixels.size())); // the directory, after the pixels
    for (int bits : {8, 8, 8, 0}) // three samples of 8 bits at bitsOffset, padded to pixelOffset
        appendWord(bytes, bits);
    bytes.append(pixels);
    appendWord(bytes, static_cast<int>(entries.size()));
    for (const Entry& entry : entries) {
        appendWord(bytes, entry.tag);
        appendWord(bytes, entry.type);
        // The count of values, not of bytes; BitsPerSample has one for each of the three channels.
        appendDword(bytes, entry.tag == 258 ? 3 : 1);
        // A single SHORT sits in the value field's first two bytes, which little-endian is the same.
        appendDword(bytes, entry.tag == 258 ? bitsOffset : entry.value);
    }
    appendDword(bytes, 0); // no next directory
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

// Each entry holds a file name, the bytes and the expected tag. The image may have at most 256
// colours, or the GIF ends the test program.
std::vector<PictureSamples::FormatFile> PictureSamples::furtherFormats(const QImage& image) {
    return {
        {"a.png", written(image, "png"), "png"},  {"b.gif", gif({image}), "gif"},
        {"c.tif", written(image, "tiff"), "tif"}, {"d.webp", written(image, "webp"), "webp"},
        {"e.heic", heic(image), "heic"},
    };
}

// Only adds the tag; the pixels stay as they are in the image. The byte strings are given explicit
// lengths because they contain zeros, at which they would otherwise end.
QByteArray PictureSamples::orientedJpeg(const QImage& image, int orientation) {
    // An APP1 Exif segment right after the start-of-image marker: a little-endian TIFF header and
    // a first directory of one entry, Orientation (0x0112, SHORT, 1 value).
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff += QByteArray("\x01\0", 2);
    tiff += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8);
    // The low byte of the four-byte value field; the three zeros fill the rest.
    tiff += char(orientation);
    tiff += QByteArray(3, '\0');
    tiff += QByteArray(4, '\0'); // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // Counts its own two bytes but not the marker: 6 + 26 + 2 = 34, stored high byte first as 00
    // 22, unlike the little-endian TIFF part.
    const int length = int(payload.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    segment += payload;
    QByteArray jpeg = written(image, "jpeg");
    return jpeg.insert(2, segment);
}

// Returns the worst single channel difference, so one bad pixel shows where a mean would hide it.
// Walks the size of the first image, so the second must be at least as large; alpha is ignored.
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
