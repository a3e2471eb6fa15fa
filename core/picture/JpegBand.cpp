// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/JpegBand.h"

#include "core/picture/JpegScanLayout.h"

#include <algorithm>
#include <cstring>

namespace koravel::jpeg {
namespace {

// The first MCU of the band, symbol by symbol, each component's first DC difference taken
// against a predictor of zero.
bool recodeFirstMcu(BitReader& bits, BitWriter& out, const JpegScanLayout& layout,
                    const std::array<int, 4>& predictors) {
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
                const int value = predictors[c] + extend(extra, size);
                size = categoryOf(value);
                extra = static_cast<quint32>(value < 0 ? value - 1 : value);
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
    const qint64 stuffed = std::count(begin, data.constData() + to.byte, char(0xFF));
    return (to.byte - from.byte - stuffed) * 8 + to.bit - from.bit;
}

} // namespace

std::optional<QByteArray> cutBand(const QByteArray& data, const JpegScanLayout& layout,
                                  const JpegScanIndex::Rows& rows, int first, int end) {
    if (first < 0 || end > layout.mcuRows || first >= end)
        return std::nullopt;
    const BitPosition stop = end == layout.mcuRows ? rows.end : rows.starts[size_t(end)];
    QByteArray band;
    band.reserve(layout.scanDataStart + (stop.byte - rows.starts[size_t(first)].byte) * 102 / 100 + 64);
    band.append(data.constData(), layout.scanDataStart);
    const int height = std::min(end * layout.mcuHeight, layout.height) - first * layout.mcuHeight;
    band[layout.heightOffset] = static_cast<char>(height >> 8);
    band[layout.heightOffset + 1] = static_cast<char>(height & 0xFF);

    BitReader bits(data, rows.starts[size_t(first)]);
    BitWriter out(band);
    if (!recodeFirstMcu(bits, out, layout, rows.predictors[size_t(first)]) || bits.overran())
        return std::nullopt;
    const BitPosition rest = bits.position();
    if (stop < rest)
        return std::nullopt;
    for (qint64 left = bitsBetween(data, rest, stop); left > 0;) {
        const int count = static_cast<int>(std::min<qint64>(left, 32));
        out.write(bits.read(count), count);
        left -= count;
    }
    if (bits.overran())
        return std::nullopt;
    out.finish();
    band.append("\xFF\xD9", 2);
    return band;
}

} // namespace koravel::jpeg
