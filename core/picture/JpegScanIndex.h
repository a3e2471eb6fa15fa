// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/picture/JpegEntropyBits.h"

#include <QByteArray>

#include <array>
#include <optional>
#include <vector>

namespace koravel {

namespace jpeg {
struct JpegScanLayout;
}

// Where each MCU row of a baseline JPEG begins in its entropy-coded data, with the DC predictors
// of every component there: what it takes to decode a band of rows without Huffman-decoding
// the rows above it (JpegRegionDecoder). Made once for a picture and kept beside its bytes,
// which it does not change; a few kilobytes for a camera photo.
//
// Only a picture whose whole image is one baseline Huffman-coded scan without restart markers,
// as cameras mostly write them, gets an index; the others are decoded as before.
class JpegScanIndex {
public:
    // The index of the picture, as bytes to keep; empty for a picture that gets none, or whose
    // scan is damaged. Huffman-decodes the whole scan once, without the inverse DCT.
    static QByteArray make(const QByteArray& data);

    struct Rows {
        std::vector<jpeg::BitPosition> starts;      // one for each MCU row
        std::vector<std::array<int, 4>> predictors; // the DC predictors at each start
        jpeg::BitPosition end;                      // just after the last MCU
    };
    // The rows of `index` for the picture `data` whose layout is given; nothing for an index
    // that is damaged or was not made for this picture.
    static std::optional<Rows> read(const QByteArray& index, const QByteArray& data,
                                    const jpeg::JpegScanLayout& layout);
};

} // namespace koravel
