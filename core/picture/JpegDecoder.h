// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace koravel {

// JPEG decoding over libjpeg-turbo. Every failure is an Error with a message for the user;
// libjpeg's fatal errors never end the program. Data that libjpeg can recover from (a corrupt
// stretch of the compressed data, extraneous bytes) still decodes; data that ends before the
// picture is complete is an error, though a missing end-of-image marker alone is not.
//
// libjpeg scales while it decodes: at M/8 (M = 1..8) it runs a smaller inverse DCT per block, so
// a 6000 x 4000 photo decoded at 1/8 for a 400 x 300 box costs a fraction of a full decode.
class JpegDecoder {
public:
    // What a decode makes of damage that libjpeg recovers from and warns about. Recovered shows
    // what can be shown, as for a photo the user chose; Refused makes any warning an Error, for a
    // copy the program made itself, which is better made again than shown damaged.
    enum class Damage { Recovered, Refused };

    // The picture's full size, read from its header without decoding.
    static QSize readSize(const QByteArray& data);

    // The smallest scale M/8 at which the picture is at least as large as `target` in one
    // direction, that is at least the scale at which it fits into a box of that size: shown
    // fitted into the box, the decode is then never enlarged and looks as a full decode would.
    // 8 (full size) when no smaller scale reaches the target, or when the target is empty.
    // Returns M.
    static int scaleFor(QSize pictureSize, QSize target);

    // The size libjpeg gives a picture decoded at M/8: each side rounded up.
    static QSize scaledSize(QSize pictureSize, int eighths);

    // Decodes the picture at scaleFor(its size, target); an empty target decodes at full size.
    // The image is Format_RGB32.
    static QImage decode(const QByteArray& data, QSize target = {}, Damage damage = Damage::Recovered);

    // Decodes the whole compressed data at the smallest scale and throws what decode() would.
    static void verify(const QByteArray& data);
};

} // namespace koravel
