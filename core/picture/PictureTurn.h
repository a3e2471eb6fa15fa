// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QSize>
#include <QTransform>

namespace koravel {

// How a stored picture is turned for display: first upright as its Exif orientation says
// (ExifOrientation, 1..8), then by the quarter turns clockwise the user asked for. The stored
// bytes never change; every view applies the same turn, so that the box, the strip, the table
// and the viewer show a picture alike.
struct PictureTurn {
    int orientation = 1;
    int quarters = 0; // 0..3, clockwise

    // The turn after `steps` more quarter turns clockwise (negative: anticlockwise).
    PictureTurn turnedBy(int steps) const;

    // The size a picture of `stored` size has as shown.
    QSize shownSize(QSize stored) const;
    // The stored size that shows as `shown`: for asking a decoder for a target given on screen.
    QSize storedSize(QSize shown) const;
    // Maps the stored picture's pixels onto the shown picture's, so that the stored rectangle
    // lands exactly on (0, 0, shownSize(stored)).
    QTransform transform(QSize stored) const;
    // The image as shown, pixel for pixel.
    QImage apply(const QImage& stored) const;

    friend bool operator==(const PictureTurn&, const PictureTurn&) = default;
};

} // namespace koravel
