// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/PictureTurn.h"

#include "core/picture/ExifOrientation.h"

namespace koravel {
namespace {

// Turns are worked out in one order everywhere: the Exif orientation first, then the quarter
// turns; storedSize undoes them in reverse. The sizes, the transform and the turned image have to
// agree, so a change to one belongs in the others too.
QSize quarterTurned(int quarters, QSize size) {
    return quarters % 2 == 0 ? size : size.transposed();
}

} // namespace

PictureTurn PictureTurn::turnedBy(int steps) const {
    // C++ keeps the sign in %, so -1 % 4 is -1; adding 4 and taking % again gives 3.
    return {orientation, ((quarters + steps) % 4 + 4) % 4};
}

QSize PictureTurn::shownSize(QSize stored) const {
    return quarterTurned(quarters, ExifOrientation::uprightSize(orientation, stored));
}

QSize PictureTurn::storedSize(QSize shown) const {
    // Both steps only swap the sides or keep them, so each is its own inverse on sizes.
    return ExifOrientation::uprightSize(orientation, quarterTurned(quarters, shown));
}

QTransform PictureTurn::transform(QSize stored) const {
    const QSize upright = ExifOrientation::uprightSize(orientation, stored);
    QTransform turn;
    switch (quarters) {
    case 1:
        // x' = height - y and y' = x: for 40 x 30 upright, (0, 30) lands on (0, 0).
        turn = QTransform(0, 1, -1, 0, upright.height(), 0);
        break;
    case 2:
        turn = QTransform(-1, 0, 0, -1, upright.width(), upright.height());
        break;
    case 3:
        turn = QTransform(0, -1, 1, 0, 0, upright.width());
        break;
    default:
        break;
    }
    return ExifOrientation::transform(orientation, stored) * turn;
}

QImage PictureTurn::apply(const QImage& stored) const {
    const QImage upright = ExifOrientation::upright(stored, orientation);
    if (quarters == 0 || upright.isNull())
        return upright;
    return upright.transformed(QTransform().rotate(90.0 * quarters));
}

} // namespace koravel
