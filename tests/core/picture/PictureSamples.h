#pragma once

#include <QByteArray>
#include <QImage>

namespace koravel::test {

// Pictures for the decoding tests, made in code.
class PictureSamples {
public:
    // Fine detail everywhere: gradients with a pseudo-random grain in every channel, so that a
    // decode that is off by a pixel or blends across a crop edge shows in the pixels.
    static QImage detailed(QSize size);

    // A JPEG with the given sampling of the luma against the chroma (2, 2 is 4:2:0 as most
    // cameras write; 2, 1 is 4:2:2; 1, 1 is 4:4:4), baseline or progressive; greyscale when the
    // image is.
    static QByteArray jpeg(const QImage& image, int horizontalSampling, int verticalSampling,
                           bool progressive = false);

    // Files written by Qt's image plugins.
    static QByteArray written(const QImage& image, const char* format);
    // A GIF of the image's colours (at most 256), its codes never wider than 9 bits.
    static QByteArray gif(const QImage& image);
    // A HEIC picture encoded with libheif, lossless-ish at top quality; with a thumbnail fitting
    // `thumbnailBound` when that is not 0, and the given Exif-numbered orientation recorded in
    // its own boxes.
    static QByteArray heic(const QImage& image, int thumbnailBound = 0, int orientation = 1);

    // The largest difference of any channel between two images of the same size.
    static int largestDifference(const QImage& a, const QImage& b);
};

} // namespace koravel::test
