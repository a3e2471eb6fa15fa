// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QImageIOHandler>
#include <QSize>
#include <QTransform>

namespace koravel {

// The orientation a camera records beside its picture, numbered 1..8 as Exif numbers it: 1 is
// upright as stored, 6 needs a quarter turn clockwise, 8 one anticlockwise, 3 a half turn, and
// 2, 4, 5, 7 are the mirrored variants. Display honours it; the stored bytes are never changed.
//
// The readers take untrusted data: every offset is checked against the data before it is
// used, only the first directory of the Exif block is read (the orientation lives there), and
// anything unreadable counts as 1, so that a damaged tag never keeps a picture from showing.
class ExifOrientation {
public:
    // The orientation in a JPEG's first Exif segment (APP1 "Exif\0\0" before the first scan).
    static int ofJpeg(QByteArrayView jpeg);

    // The orientation in an Exif block proper: the TIFF-structured data after "Exif\0\0", which
    // starts with "II" or "MM".
    static int ofExifBlock(QByteArrayView tiff);

    // The orientation Qt's image readers report for the formats they read.
    static int fromTransformations(QImageIOHandler::Transformations transformations);

    // The size the picture has shown upright: the sides swapped for the quarter turns (5..8).
    static QSize uprightSize(int orientation, QSize stored);

    // Maps the stored picture, of `stored` size, onto the upright one, so that the stored
    // rectangle lands exactly on (0, 0, uprightSize): for painting, and inverted for telling
    // which stored pixels a part of the upright view shows.
    static QTransform transform(int orientation, QSize stored);

    // The image turned upright, pixel for pixel.
    static QImage upright(const QImage& image, int orientation);
};

} // namespace koravel
