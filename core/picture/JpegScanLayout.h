// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Internal to the scan index and the band cut from it (JpegScanIndex, JpegBand).

#include "core/picture/JpegEntropyBits.h"

#include <QByteArray>

#include <array>
#include <optional>
#include <vector>

namespace koravel::jpeg {

// What a baseline JPEG's headers say of its one scan, read without libjpeg: enough to walk the
// entropy-coded data block by block. Only a picture whose whole image is in one sequential
// Huffman-coded scan without restart markers has a layout; a progressive, arithmetic-coded,
// 12-bit or multi-scan picture, one with restart intervals or a height given after the scan
// (DNL), has none.
struct JpegScanLayout {
    struct Component {
        int horizontal; // sampling factors
        int vertical;
        int dcTable;
        int acTable;
    };

    int width = 0;
    int height = 0;
    qint64 heightOffset = 0;  // where the frame header holds the height, then the width (two bytes each)
    qint64 scanDataStart = 0; // the first byte after the start-of-scan segment
    std::vector<Component> components; // in the scan's order
    int mcuWidth = 0;                  // picture columns an MCU covers
    int mcuHeight = 0;                 // picture rows an MCU row covers
    int mcusPerRow = 0;
    int mcuRows = 0;
    std::array<HuffmanTable, 4> dcTables;
    std::array<HuffmanTable, 4> acTables;

    static std::optional<JpegScanLayout> read(const QByteArray& data);

    // The blocks one component has in an MCU: all of its sampling in an interleaved scan.
    int blocksOf(const Component& component) const {
        return components.size() == 1 ? 1 : component.horizontal * component.vertical;
    }
};

// Takes the DC part of a block from `bits`: its category and extra bits; false at bits that are
// no code.
inline bool readDc(BitReader& bits, const HuffmanTable& dc, int& size, quint32& extra) {
    size = dc.decode(bits);
    if (size < 0 || size > 15)
        return false;
    extra = size == 0 ? 0 : bits.read(size);
    return true;
}

// Takes the AC part of a block from `bits`, handing each symbol with its extra bits to `onAc`
// (symbol, extra, size); false at bits that are no code. The loop ends where libjpeg's does, so
// that damaged data is walked alike.
template <typename OnAc> bool readAc(BitReader& bits, const HuffmanTable& ac, OnAc&& onAc) {
    for (int k = 1; k < 64; ++k) {
        const int symbol = ac.decode(bits);
        if (symbol < 0)
            return false;
        const int run = symbol >> 4, size = symbol & 15;
        if (size != 0) {
            k += run;
            onAc(symbol, bits.read(size), size);
        } else {
            onAc(symbol, quint32(0), 0);
            if (run != 15)
                break;
            k += 15;
        }
    }
    return true;
}

} // namespace koravel::jpeg
