// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Internal to the region decoder (JpegRegionDecoder).

#include "core/picture/JpegScanIndex.h"

#include <QByteArray>

#include <optional>

namespace koravel::jpeg {

struct JpegScanLayout;

// Which MCUs of a picture a band holds: rows [firstRow, endRow), and of each the MCUs of
// segments [firstSegment, endSegment) of its index.
struct BandExtent {
    int firstRow;
    int endRow;
    int firstSegment;
    int endSegment;
};

// A JPEG of its own holding a rectangle of MCUs of a baseline picture: the picture's headers with
// the rectangle's size, and the entropy-coded data of its MCUs copied row by row from their
// indexed starts, the first MCU of each row coded again with its DC values against those the
// band has just before it. libjpeg decodes it to exactly that rectangle of the picture, but for
// the pixels next to a side of the band that is not a side of the picture, whose chroma it
// upsamples without the MCUs beyond. Nothing when the picture's data does not walk as the index
// says, or its DC table lacks a category a re-coded value needs.
std::optional<QByteArray> cutBand(const QByteArray& data, const JpegScanLayout& layout,
                                  const JpegScanIndex::Rows& rows, BandExtent extent);

} // namespace koravel::jpeg
