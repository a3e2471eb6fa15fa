// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/JpegBand.h"

#include "core/picture/JpegScanLayout.h"

#include <algorithm>

namespace koravel::jpeg {
namespace {

// One MCU symbol by symbol, each component's first DC difference taken against `before`, the
// values the band holds just before it, instead of those the picture holds there, `original`.
bool recodeMcu(BitReader& bits, BitWriter& out, const JpegScanLayout& layout,
               const std::array<int, 4>& original, const std::array<int, 4>& before) {
    // A component can have several blocks in an MCU, and only its first one is coded against the
    // value before the MCU. The later ones take their difference from the block ahead of them,
    // whose DC value is unchanged, so they are copied as read.
    for (size_t c = 0; c < layout.components.size(); ++c) {
        const JpegScanLayout::Component& component = layout.components[c];
        const HuffmanTable& dc = layout.dcTables[size_t(component.dcTable)];
        const HuffmanTable& ac = layout.acTables[size_t(component.acTable)];
        for (int block = 0; block < layout.blocksOf(component); ++block) {
            int size = 0;
            quint32 extra = 0;
            if (!readDc(bits, dc, size, extra))
                return false;
            if (block == 0) {
                // The original value plus the coded difference is the block's true DC value. With
                // 40 in the picture, a coded 5 and 0 in the band, the new difference is 45, of
                // category 6.
                const int difference = original[c] + extend(extra, size) - before[c];
                size = categoryOf(difference);
                // A negative value is stored as its low bits less one, and write() keeps just
                // `size` of them: -3 has category 2 and becomes -4, bits 00, which extend() turns
                // back into -3.
                extra = static_cast<quint32>(difference < 0 ? difference - 1 : difference);
            }
            if (size > 15 || !dc.encode(out, size))
                return false;
            out.write(extra, size);
            bool encoded = true;
            const auto copy = [&](int symbol, quint32 extraBits, int count) {
                encoded = encoded && ac.encode(out, symbol);
                out.write(extraBits, count);
            };
            if (!readAc(bits, ac, copy) || !encoded)
                return false;
        }
    }
    return true;
}

// The entropy-coded bits from `from` to `to`, less the zero bytes stuffed after each 0xFF.
qint64 bitsBetween(const QByteArray& data, BitPosition from, BitPosition to) {
    const char* begin = data.constData() + from.byte;
    // The byte at `to` is left out here and adds its leading bits below. From byte 10 bit 6 to
    // byte 14 bit 2 with one 0xFF between, that is (4 - 1) * 8 + 2 - 6 = 20 bits.
    const qint64 stuffed = std::count(begin, data.constData() + to.byte, char(0xFF));
    return (to.byte - from.byte - stuffed) * 8 + to.bit - from.bit;
}

// After the first MCU every DC difference refers to an MCU that the band holds too, so the rest is
// copied without decoding. It goes through the bit reader and writer because its alignment in a
// byte may shift, which changes where 0xFF bytes arise.
bool copyRow(const QByteArray& data, const JpegScanLayout& layout, const JpegScanIndex::Entry& start,
             const JpegScanIndex::Entry& stop, const std::array<int, 4>& before, BitWriter& out) {
    BitReader bits(data, start.start);
    if (!recodeMcu(bits, out, layout, start.predictors, before) || bits.overran())
        return false;
    const BitPosition rest = bits.position();
    if (stop.start < rest)
        return false;
    qint64 left = bitsBetween(data, rest, stop.start);
    // Twice the size, as in the worst case each byte written is 0xFF and gets a stuffed zero.
    out.reserve(left / 8 * 2);
    for (; left > 0;) {
        const int count = static_cast<int>(std::min<qint64>(left, 32));
        out.write(bits.read(count), count);
        left -= count;
    }
    return !bits.overran();
}

} // namespace

std::optional<QByteArray> cutBand(const QByteArray& data, const JpegScanLayout& layout,
                                  const JpegScanIndex::Rows& rows, BandExtent extent) {
    if (extent.firstRow < 0 || extent.endRow > layout.mcuRows || extent.firstRow >= extent.endRow ||
        extent.firstSegment < 0 || extent.endSegment > rows.segments ||
        extent.firstSegment >= extent.endSegment)
        return std::nullopt;
    QByteArray band(data.constData(), layout.scanDataStart);
    const int left = extent.firstSegment * rows.segmentMcus * layout.mcuWidth;
    // The last segment and the last row may reach past the picture, so both sides are clipped. At
    // 128 pixels a segment and a width of 1000, segments 6 to 8 give min(1024, 1000) - 768 = 232.
    const int width = std::min(extent.endSegment * rows.segmentMcus * layout.mcuWidth, layout.width) - left;
    const int height =
        std::min(extent.endRow * layout.mcuHeight, layout.height) - extent.firstRow * layout.mcuHeight;
    band[layout.heightOffset] = static_cast<char>(height >> 8);
    band[layout.heightOffset + 1] = static_cast<char>(height & 0xFF);
    band[layout.heightOffset + 2] = static_cast<char>(width >> 8);
    band[layout.heightOffset + 3] = static_cast<char>(width & 0xFF);

    BitWriter out(band);
    // A scan begins with all DC predictions at zero.
    std::array<int, 4> before{};
    for (int row = extent.firstRow; row < extent.endRow; ++row) {
        const JpegScanIndex::Entry& stop = rows.endOf(row, extent.endSegment);
        if (!copyRow(data, layout, rows.at(row, extent.firstSegment), stop, before, out))
            return std::nullopt;
        before = stop.predictors;
    }
    // Until this trims it, the array includes the writer's spare room, so the end marker can only
    // be appended afterwards.
    out.finish();
    band.append("\xFF\xD9", 2);
    return band;
}

} // namespace koravel::jpeg
