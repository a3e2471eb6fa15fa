// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>

#include <vector>

namespace koravel::test {

// Pictures for the decoding tests, made in code.
class PictureSamples {
public:
    // Fine detail everywhere: gradients with a pseudo-random grain in every channel, so that a
    // decode that is off by a pixel or blends across a crop edge shows in the pixels.
    static QImage detailed(QSize size);

    // A JPEG with the given sampling of the luma against the chroma (2, 2 is 4:2:0 as most
    // cameras write; 2, 1 is 4:2:2; 1, 1 is 4:4:4), baseline or progressive; greyscale when the
    // image is; with a restart marker every `restartRows` MCU rows when that is not 0.
    static QByteArray jpeg(const QImage& image, int horizontalSampling, int verticalSampling,
                           bool progressive = false, int restartRows = 0);

    // Files written by Qt's image plugins.
    static QByteArray written(const QImage& image, const char* format);
    // A GIF of the frames' colours (at most 256 in all), one frame after another, each the size
    // of the first.
    static QByteArray gif(const QList<QImage>& frames);
    // A HEIC picture encoded with libheif at high quality, with the Exif-numbered orientation
    // recorded in the file's own boxes, which turn the picture as it decodes, and with
    // `thumbnail` scaled to fit a square of `thumbnailBound` (smaller than the thumbnail, as
    // libheif wants it) stored as its thumbnail when that is not null.
    static QByteArray heic(const QImage& image, int orientation = 1, const QImage& thumbnail = {},
                           int thumbnailBound = 0);
    // An uncompressed RGB TIFF, little-endian, with an Orientation tag when `orientation` is
    // not 0.
    static QByteArray tiff(const QImage& image, int orientation);

    // The picture as a file of each format beyond JPEG and BMP, with the tag it is stored under.
    struct FormatFile {
        const char* name;
        QByteArray bytes;
        const char* tag;
    };
    static std::vector<FormatFile> furtherFormats(const QImage& image);

    // A JPEG written by Qt's plugin with an Exif segment recording the orientation (Exif
    // numbering, 1..8), the pixels stored as `image` has them.
    static QByteArray orientedJpeg(const QImage& image, int orientation);

    // The largest difference of any channel between two images of the same size.
    static int largestDifference(const QImage& a, const QImage& b);
};

} // namespace koravel::test
