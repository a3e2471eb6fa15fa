// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>

namespace koravel::test {

// Picture data made for tests, small enough to build in every test.
class PictureFixtures {
public:
    // Four quadrants: red top left, green top right, blue bottom left, yellow bottom right, so
    // that scaling, placement and orientation all show in the pixels.
    static QImage quadrants(QSize size);
    // A photo with fine detail everywhere: broad colour clouds under a strong grain of light on
    // every pixel, so that its JPEG is dense (about 500 KB at 1280 x 853, quality 85) and any
    // damage to the compressed data shows as a large difference in colour. The grain is in the
    // brightness, which JPEG keeps at full resolution, so that a sound encoding stays within a
    // few levels of it. The same image for a given size.
    static QImage detailed(QSize size);

    static QByteArray jpeg(const QImage& image, int quality = 90);
    static QByteArray progressiveJpeg(const QImage& image);
    // Qt's BMP writer: bottom-up rows, 24-bit or 8-bit with a colour table.
    static QByteArray bmp(const QImage& image);
    // A 24-bit BMP with its rows stored top-down (negative height), as some programs write.
    static QByteArray topDownBmp(const QImage& image);
    static QByteArray icon(const QImage& image);
    // A Windows metafile holding only its header and the end record, with or without the
    // placeable header in front.
    static QByteArray metafile(bool placeable);
    // An enhanced metafile holding only its header record and the end record.
    static QByteArray enhancedMetafile();
    // A 16 x 8 Adobe CMYK JPEG (inverted channels), left half red, right half blue.
    static QByteArray cmykJpeg();

    // Colours after lossy compression: each channel within `tolerance`.
    static bool near(QRgb actual, QRgb expected, int tolerance = 40);
    // The mean absolute difference of two images of the same size, per channel, the largest of
    // the three channels' means, in levels of 255.
    static double meanDifference(const QImage& actual, const QImage& expected);
};

} // namespace koravel::test
