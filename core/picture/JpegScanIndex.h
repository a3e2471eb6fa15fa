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

// Where MCUs of a baseline JPEG begin in its entropy-coded data, with the DC predictors of every
// component there: at the start of each MCU row and every few MCUs along it (a row is cut into
// at most 16 segments). That is what it takes to decode a rectangle of MCUs without
// Huffman-decoding the rows above it or the segments beside it (JpegRegionDecoder). Made once
// for a picture and kept beside its bytes, which it does not change; some 40 KB for a
// 6000 x 4000 camera photo.
//
// Only a picture whose whole image is one baseline Huffman-coded scan without restart markers,
// as cameras mostly write them, gets an index; the others are decoded as before.
class JpegScanIndex {
public:
    // The index of the picture, as bytes to keep; empty for a picture that gets none, or whose
    // scan is damaged. Huffman-decodes the whole scan once, without the inverse DCT.
    static QByteArray make(const QByteArray& data);

    struct Entry {
        jpeg::BitPosition start;
        std::array<int, 4> predictors; // before the MCU that begins there
    };
    struct Rows {
        int segmentMcus = 0;        // MCUs from one entry of a row to the next
        int segments = 0;           // entries in a row
        std::vector<Entry> entries; // row by row, segment by segment
        Entry end;                  // just after the last MCU

        const Entry& at(int row, int segment) const {
            return entries[size_t(row) * size_t(segments) + size_t(segment)];
        }
        // Where the row's segments [.., segment) end: the next segment's start, the next row's, or
        // the end of the scan.
        const Entry& endOf(int row, int segment) const {
            if (segment < segments)
                return at(row, segment);
            return size_t(row + 1) * size_t(segments) < entries.size() ? at(row + 1, 0) : end;
        }
    };
    // The entries of `index` for the picture `data` whose layout is given; nothing for an index
    // that is damaged or was not made for this picture.
    static std::optional<Rows> read(const QByteArray& index, const QByteArray& data,
                                    const jpeg::JpegScanLayout& layout);
};

} // namespace koravel
