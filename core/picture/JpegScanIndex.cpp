// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/JpegScanIndex.h"

#include "core/picture/JpegScanLayout.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <limits>

namespace koravel {
namespace {

using jpeg::BitPosition;
using jpeg::JpegScanLayout;

// Builds and checks a compact table of the points in a JPEG's Huffman-coded scan where decoding
// can begin. make() has the headers read into a layout, walk() decodes the scan block by block to
// find the bit position and DC predictors of each entry, and the result is written as a header,
// the entries in row order, a closing entry and a hash of all that precedes it. read() takes the
// fields back in the same order and compares them with the picture and its layout, so the two must
// change together. An unsuitable picture or index gives an empty result, not an Error.
constexpr quint32 magic = 0x4B534931; // "KSI1"

// `hash` is the value to go on from: passing an earlier result chains several pieces into one
// hash, in which their order counts.
quint64 hashOf(const char* bytes, qint64 size, quint64 hash = 14695981039346656037ULL) {
    for (qint64 i = 0; i < size; ++i) {
        hash ^= static_cast<uchar>(bytes[i]);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// What ties an index to its picture besides the length: the headers, which hold the tables the
// positions were found with, and the first bytes at every entry, which differ between two
// pictures of one camera alike in all else.
quint64 bindingOf(const QByteArray& data, const JpegScanLayout& layout, const JpegScanIndex::Rows& rows) {
    quint64 hash = hashOf(data.constData(), layout.scanDataStart);
    // Entry positions must lie inside the data before this runs, since bytes are read at each of
    // them. An entry near the end contributes the fewer than 8 bytes that are left.
    for (const JpegScanIndex::Entry& entry : rows.entries)
        hash = hashOf(data.constData() + entry.start.byte,
                      std::min<qint64>(8, data.size() - entry.start.byte), hash);
    return hash;
}

constexpr int maxSegments = 16;

std::optional<JpegScanIndex::Rows> walk(const QByteArray& data, const JpegScanLayout& layout) {
    jpeg::BitReader bits(data, {layout.scanDataStart, 0});
    JpegScanIndex::Rows rows;
    // Both divisions round up. 375 MCUs per row give (375 + 15) / 16 = 24 MCUs per segment and
    // (375 + 23) / 24 = 16 segments, the last one shorter; 20 MCUs give segments of 2, and 10 of
    // them.
    rows.segmentMcus = (layout.mcusPerRow + maxSegments - 1) / maxSegments;
    rows.segments = (layout.mcusPerRow + rows.segmentMcus - 1) / rows.segmentMcus;
    rows.entries.reserve(size_t(layout.mcuRows) * size_t(rows.segments));
    std::array<int, 4> predictors{};
    const auto ignore = [](int, quint32, int) {};
    for (int row = 0; row < layout.mcuRows; ++row) {
        for (int mcu = 0; mcu < layout.mcusPerRow; ++mcu) {
            // Noted before the MCU's first code is taken, so that position and predictors are the
            // state a decoder needs to start with this MCU.
            if (mcu % rows.segmentMcus == 0)
                rows.entries.push_back({bits.position(), predictors});
            for (size_t c = 0; c < layout.components.size(); ++c) {
                const JpegScanLayout::Component& component = layout.components[c];
                const jpeg::HuffmanTable& dc = layout.dcTables[size_t(component.dcTable)];
                const jpeg::HuffmanTable& ac = layout.acTables[size_t(component.acTable)];
                for (int block = layout.blocksOf(component); block > 0; --block) {
                    int size = 0;
                    quint32 extra = 0;
                    if (!jpeg::readDc(bits, dc, size, extra) || !jpeg::readAc(bits, ac, ignore))
                        return std::nullopt;
                    // DC values are coded as differences from the component's previous block, so
                    // the sums run on through the whole scan; a restart interval would reset them,
                    // and the layout admits none.
                    predictors[c] += jpeg::extend(extra, size);
                }
            }
        }
        if (bits.overran())
            return std::nullopt;
    }
    rows.end = {bits.position(), predictors};
    return rows;
}

bool fitsShort(int value) {
    return value >= -32768 && value <= 32767;
}

} // namespace

QByteArray JpegScanIndex::make(const QByteArray& data) {
    const std::optional<JpegScanLayout> layout = JpegScanLayout::read(data);
    if (!layout || data.size() > std::numeric_limits<qint32>::max())
        return QByteArray();
    const std::optional<Rows> rows = walk(data, *layout);
    if (!rows)
        return QByteArray();
    const size_t components = layout->components.size();
    QByteArray index;
    QDataStream out(&index, QIODevice::WriteOnly);
    // With three components the header takes 40 bytes and an entry 4 + 1 + 3 * 2 = 11. A picture
    // of 250 MCU rows with 16 segments each thus takes 40 + 4001 * 11 + 8 = 44059 bytes, closing
    // entry and hash included.
    out << magic << quint64(data.size()) << quint64(layout->scanDataStart) << bindingOf(data, *layout, *rows)
        << qint32(layout->mcuRows) << qint32(components) << qint32(rows->segmentMcus);
    bool fits = true;
    const auto entry = [&](const Entry& e) {
        out << quint32(e.start.byte) << quint8(e.start.bit);
        for (size_t c = 0; c < components; ++c) {
            // Predictors are stored in 16 bits. One that does not fit would come back as another
            // value, so it costs the picture its whole index.
            fits = fits && fitsShort(e.predictors[c]);
            out << qint16(e.predictors[c]);
        }
    };
    for (const Entry& e : rows->entries)
        entry(e);
    entry(rows->end);
    out << hashOf(index.constData(), index.size());
    return fits ? index : QByteArray();
}

std::optional<JpegScanIndex::Rows> JpegScanIndex::read(const QByteArray& index, const QByteArray& data,
                                                       const JpegScanLayout& layout) {
    if (index.size() < 8)
        return std::nullopt;
    QDataStream in(index);
    quint32 kind = 0;
    quint64 size = 0, scanStart = 0, binding = 0;
    qint32 rowCount = 0, componentCount = 0, segmentMcus = 0;
    in >> kind >> size >> scanStart >> binding >> rowCount >> componentCount >> segmentMcus;
    if (in.status() != QDataStream::Ok || kind != magic || size != quint64(data.size()) ||
        scanStart != quint64(layout.scanDataStart) || rowCount != layout.mcuRows ||
        componentCount != qint32(layout.components.size()) || segmentMcus < 1 ||
        segmentMcus > layout.mcusPerRow)
        return std::nullopt;
    // The last 8 bytes hold the hash of the rest; the size test at the top keeps this from going
    // negative.
    const qint64 body = index.size() - qint64(sizeof(quint64));
    quint64 checksum = 0;
    QDataStream tail(index.mid(body));
    tail >> checksum;
    if (checksum != hashOf(index.constData(), body))
        return std::nullopt;
    Rows rows;
    rows.segmentMcus = segmentMcus;
    rows.segments = (layout.mcusPerRow + segmentMcus - 1) / segmentMcus;
    BitPosition last{layout.scanDataStart, 0};
    bool first = true;
    // Every MCU takes some bits, and all of them lie in the data.
    const auto entry = [&](Entry& e) {
        quint32 byte = 0;
        quint8 bit = 0;
        in >> byte >> bit;
        e.start = {qint64(byte), int(bit)};
        e.predictors = {};
        for (qint32 c = 0; c < componentCount; ++c) {
            qint16 predictor = 0;
            in >> predictor;
            e.predictors[size_t(c)] = predictor;
        }
        // The first entry must be the very start of the scan and later ones must strictly ascend,
        // which also rules out duplicates.
        const bool sound = in.status() == QDataStream::Ok && bit < 8 && byte < quint64(data.size()) &&
                           (first ? e.start == last : last < e.start);
        first = false;
        last = e.start;
        return sound;
    };
    const qint64 count = qint64(rowCount) * rows.segments;
    // An entry takes at least 7 bytes (4 + 1 + 2 for one component), so a count failing this bound
    // cannot be genuine; it is refused before memory is set aside for it.
    if (count * 6 > index.size())
        return std::nullopt;
    rows.entries.resize(size_t(count));
    for (Entry& e : rows.entries) {
        if (!entry(e))
            return std::nullopt;
    }
    // The order matters: bindingOf() reads the picture at the entries' offsets, which the checks
    // above have just shown to lie within it. The position test demands that nothing stands
    // between the closing entry and the hash.
    if (!entry(rows.end) || in.device()->pos() != body || binding != bindingOf(data, layout, rows))
        return std::nullopt;
    return rows;
}

} // namespace koravel
