// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>

namespace koravel {

// Decodes one rectangle of a JPEG picture at a DCT scale M/8 (M = 1..8), for the viewer's
// zoomed views of camera photos. libjpeg skips the rows above the rectangle, which it must
// still Huffman-decode since compressed JPEG data has no index, runs the inverse DCT,
// upsampling and colour conversion only for the block columns the rectangle touches, and never
// reads the rows below it. A screenful of a 6000 x 4000 photo at 1:1 thus costs a fraction of
// a full decode, the more so the nearer it lies to the top.
//
// Failures are Errors as JpegDecoder throws them.
class JpegRegionDecoder {
public:
    // The scale to decode at for a view at `zoom` (1.0 shows one picture pixel per screen
    // pixel): the smallest M/8 not below the zoom, so that the decode is never enlarged for
    // display; 8 from 1:1 upwards. Returns M.
    static int scaleForZoom(double zoom);

    // The rectangle of the picture decoded at M/8 that covers `area`, given in the picture's
    // own pixels, clipped to the decoded picture (JpegDecoder::scaledSize).
    static QRect scaledArea(QSize pictureSize, int eighths, QRect area);

    // Decodes `region`, in pixels of the picture decoded at M/8, clipped to that picture. The
    // image (Format_RGB32) has the clipped region's size and the pixels of the same rectangle
    // of JpegDecoder::decode at that scale; a region outside the picture gives a null image.
    // Data that ends before the region's last row is an Error, as an incomplete picture is for
    // a full decode; damage below the region goes unnoticed.
    static QImage decode(const QByteArray& data, int eighths, QRect region);
    // The same pixels, neither the rows above the region nor the MCUs far beside it decoded at
    // all: `scanIndex` is the picture's JpegScanIndex, with which the decode cuts the MCUs
    // around the region out of the data as a JPEG of their own. Without an index, with one that
    // is damaged or not the picture's, or with data that does not decode cleanly there, the
    // region is decoded as above. Damage outside those MCUs goes unnoticed.
    static QImage decode(const QByteArray& data, const QByteArray& scanIndex, int eighths, QRect region);
};

} // namespace koravel
