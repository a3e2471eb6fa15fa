// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/picture/PictureFixtures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace koravel::test {
namespace {

// Paints test images, encodes them as picture files in memory and measures how far decoded pixels
// are from expected ones. Encoding takes two paths: formats that Qt can write go through
// QImageWriter here, where a failed write ends the process, and the metafiles and the top-down BMP
// are laid out field by field. In those, the offset of a field follows from what was appended
// before it, so the order of the append calls is the file layout. No state is kept between calls.
QByteArray written(const QImage& image, const char* format, int quality = -1, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        qFatal("cannot write %s fixture: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

// Goes through qToLittleEndian so that the byte order does not depend on the host: 24 is appended
// as 18 00.
void appendWord(QByteArray& bytes, quint16 value) {
    char field[2];
    qToLittleEndian(value, field);
    bytes.append(field, 2);
}

void appendDword(QByteArray& bytes, quint32 value) {
    char field[4];
    qToLittleEndian(value, field);
    bytes.append(field, 4);
}

// A small fast generator: the grain must not compress, not be good noise.
class Grain {
public:
    // A xorshift step, then a reduction to -amplitude..amplitude: for 40 the remainder by 81 is
    // 0..80, and taking off 40 gives -40..40.
    int next(int amplitude) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<int>(state_ % (2 * amplitude + 1)) - amplitude;
    }

private:
    // Must not be zero, since shifts and XORs of zero stay zero. Being fixed, it gives each new
    // Grain the same sequence, which makes the picture repeatable.
    quint32 state_ = 2463534242u;
};

// Needed because waves and grain together can leave the range of a byte: 128 + 90 + 40 = 258
// becomes 255, and 128 - 90 - 40 = -2 becomes 0.
int clampedLevel(double value) {
    return std::clamp(static_cast<int>(value), 0, 255);
}

} // namespace

QImage PictureFixtures::detailed(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    Grain grain;
    // Held as double so that x / width below is a fraction from 0 up to 1; an integer division
    // would give 0 for every pixel.
    const double width = size.width(), height = size.height();
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const double u = x / width, v = y / height;
            const double red = 128 + 90 * std::sin(7 * u + 3 * v) * std::cos(5 * v);
            const double green = 128 + 90 * std::sin(4 * v - 6 * u + 1);
            const double blue = 128 + 90 * std::cos(9 * u * v + 2 * u);
            // Drawn once a pixel and added to all three channels, which keeps the grain in the
            // brightness. A draw for each channel would put it in the colour as well.
            const int light = grain.next(40);
            row[x] = qRgb(clampedLevel(red + light), clampedLevel(green + light), clampedLevel(blue + light));
        }
    }
    return image;
}

QImage PictureFixtures::quadrants(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // With an odd size the right and bottom parts take the extra pixel: a width of 5 splits into 2
    // and 3. The four rectangles must cover the whole image, as QImage leaves new pixels
    // uninitialised.
    const int halfWidth = size.width() / 2;
    const int halfHeight = size.height() / 2;
    QPainter painter(&image);
    painter.fillRect(0, 0, halfWidth, halfHeight, Qt::red);
    painter.fillRect(halfWidth, 0, size.width() - halfWidth, halfHeight, Qt::green);
    painter.fillRect(0, halfHeight, halfWidth, size.height() - halfHeight, Qt::blue);
    painter.fillRect(halfWidth, halfHeight, size.width() - halfWidth, size.height() - halfHeight, Qt::yellow);
    return image;
}

QByteArray PictureFixtures::jpeg(const QImage& image, int quality) {
    return written(image, "JPEG", quality);
}

QByteArray PictureFixtures::progressiveJpeg(const QImage& image) {
    return written(image, "JPEG", 90, true);
}

QByteArray PictureFixtures::bmp(const QImage& image) {
    return written(image, "BMP");
}

QByteArray PictureFixtures::topDownBmp(const QImage& image) {
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) / 4 * 4 =
    // 16.
    const int stride = (image.width() * 3 + 3) / 4 * 4;
    // File header plus info header; a 24-bit BMP needs no colour table, so the pixels follow
    // directly.
    const int pixelOffset = 14 + 40;
    QByteArray bytes("BM");
    appendDword(bytes, static_cast<quint32>(pixelOffset + stride * image.height()));
    appendDword(bytes, 0);
    appendDword(bytes, pixelOffset);
    appendDword(bytes, 40);
    appendDword(bytes, static_cast<quint32>(image.width()));
    // The cast keeps the two's complement bits, so a height of 10 is stored as 0xFFFFFFF6 and
    // reads back as -10.
    appendDword(bytes, static_cast<quint32>(-image.height()));
    appendWord(bytes, 1);
    appendWord(bytes, 24);
    appendDword(bytes, 0); // BI_RGB
    appendDword(bytes, 0);
    appendDword(bytes, 2835); // 72 dpi
    appendDword(bytes, 2835);
    appendDword(bytes, 0);
    appendDword(bytes, 0);
    for (int y = 0; y < image.height(); ++y) {
        QByteArray row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // BMP stores a pixel as blue, green, red.
            row.append(static_cast<char>(qBlue(pixel)));
            row.append(static_cast<char>(qGreen(pixel)));
            row.append(static_cast<char>(qRed(pixel)));
        }
        row.append(stride - row.size(), '\0');
        bytes.append(row);
    }
    return bytes;
}

QByteArray PictureFixtures::icon(const QImage& image) {
    return written(image, "ICO");
}

QByteArray PictureFixtures::metafile(bool placeable) {
    QByteArray bytes;
    if (placeable) {
        // The placeable header takes 22 bytes and the standard header follows it at once, so the
        // rest is the same in both cases.
        appendDword(bytes, 0x9AC6CDD7);
        appendWord(bytes, 0); // handle
        // Left, top, right and bottom; with 1440 units per inch the picture measures one inch each
        // way.
        for (quint16 edge : {0, 0, 1440, 1440})
            appendWord(bytes, edge);
        appendWord(bytes, 1440); // units per inch
        appendDword(bytes, 0);
        appendWord(bytes, 0); // checksum, not checked by readers of this program
    }
    appendWord(bytes, 1);      // in memory
    appendWord(bytes, 9);      // header size in words
    appendWord(bytes, 0x0300); // version
    // Counts 16-bit words from the standard header on, without the placeable header: 12 words are
    // 24 bytes.
    appendDword(bytes, 9 + 3); // file size in words
    appendWord(bytes, 0);      // objects
    appendDword(bytes, 3);     // largest record in words
    appendWord(bytes, 0);
    appendDword(bytes, 3); // end record
    appendWord(bytes, 0);
    return bytes;
}

QByteArray PictureFixtures::enhancedMetafile() {
    QByteArray bytes;
    appendDword(bytes, 1);  // EMR_HEADER
    appendDword(bytes, 88); // record size
    // Two rectangles of four fields, each written as 0, 0, 100, 100.
    for (int field = 0; field < 8; ++field)
        appendDword(bytes, field % 4 < 2 ? 0 : 100); // bounds and frame
    appendDword(bytes, 0x464D4520);                  // " EMF"
    appendDword(bytes, 0x10000);                     // version
    appendDword(bytes, 88 + 20);                     // file size
    appendDword(bytes, 2);                           // records
    appendWord(bytes, 1);                            // handles
    appendWord(bytes, 0);
    for (int field = 0; field < 3; ++field)
        appendDword(bytes, 0); // description, palette
    for (quint32 value : {1024u, 768u, 320u, 240u})
        appendDword(bytes, value); // device size in pixels and millimetres
    appendDword(bytes, 14);        // EMR_EOF
    // The end record is five fields of 4 bytes. Its size stands here and again as its last field,
    // and is the 20 added to the file size above.
    appendDword(bytes, 20);
    appendDword(bytes, 0);
    appendDword(bytes, 16);
    appendDword(bytes, 20);
    return bytes;
}

QByteArray PictureFixtures::cmykJpeg() {
    // Written once with libjpeg (CMYK input, quality 50, Adobe marker, channels inverted).
    return QByteArray::fromHex(
        "ffd8ffee000e41646f626500640000000000ffdb004300100b0c0e0c0a100e0d0e1211101318281a181616183123251d283a"
        "333d3c3933383740485c4e404457453738506d51575f626768673e4d71797064785c656763ffc00014080008001004431100"
        "4d11005911004b1100ffc4001f0000010501010101010100000000000000000102030405060708090a0bffc400b510000201"
        "0303020403050504040000017d01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282"
        "090a161718191a25262728292a3435363738393a434445464748494a535455565758595a636465666768696a737475767778"
        "797a838485868788898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5"
        "d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9faffda000e0443004d0059004b00003f00f40af3faf3faf40af9"
        "fe8afa028affd9");
}

// The limit is inclusive and alpha is ignored: at a tolerance of 40, a level of 215 passes for 255
// and 214 does not.
bool PictureFixtures::near(QRgb actual, QRgb expected, int tolerance) {
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// Taking the worst channel keeps damage in one colour from being averaged away: sums of 300, 0 and
// 0 over 100 pixels give 3.0, not 1.0. Null images are refused because they would lead to a
// division by zero.
double PictureFixtures::meanDifference(const QImage& actual, const QImage& expected) {
    if (actual.size() != expected.size() || actual.isNull())
        qFatal("meanDifference: images of different sizes");
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage e = expected.convertToFormat(QImage::Format_RGB32);
    // 64 bits wide, as a 32-bit sum could overflow beyond about 8.4 million pixels at a difference
    // of 255 each.
    qint64 sums[3] = {};
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowE = reinterpret_cast<const QRgb*>(e.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            sums[0] += std::abs(qRed(rowA[x]) - qRed(rowE[x]));
            sums[1] += std::abs(qGreen(rowA[x]) - qGreen(rowE[x]));
            sums[2] += std::abs(qBlue(rowA[x]) - qBlue(rowE[x]));
        }
    }
    return static_cast<double>(*std::max_element(sums, sums + 3)) / (qint64(a.width()) * a.height());
}

} // namespace koravel::test
