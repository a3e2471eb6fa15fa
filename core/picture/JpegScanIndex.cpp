// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/JpegScanIndex.h"

#include "core/picture/JpegScanLayout.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>

namespace koravel {
namespace {

using jpeg::BitPosition;
using jpeg::JpegScanLayout;

constexpr quint32 magic = 0x4B534931; // "KSI1"

quint64 hashOf(const char* bytes, qint64 size, quint64 hash = 14695981039346656037ULL) {
    for (qint64 i = 0; i < size; ++i) {
        hash ^= static_cast<uchar>(bytes[i]);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// What ties an index to its picture besides the length: the headers, which hold the tables the
// positions were found with, and the first bytes at every row's start, which differ between two
// pictures of one camera alike in all else.
quint64 bindingOf(const QByteArray& data, const JpegScanLayout& layout, const JpegScanIndex::Rows& rows) {
    quint64 hash = hashOf(data.constData(), layout.scanDataStart);
    for (const BitPosition& start : rows.starts)
        hash = hashOf(data.constData() + start.byte, std::min<qint64>(8, data.size() - start.byte), hash);
    return hash;
}

std::optional<JpegScanIndex::Rows> walk(const QByteArray& data, const JpegScanLayout& layout) {
    jpeg::BitReader bits(data, {layout.scanDataStart, 0});
    JpegScanIndex::Rows rows;
    rows.starts.reserve(size_t(layout.mcuRows));
    rows.predictors.reserve(size_t(layout.mcuRows));
    std::array<int, 4> predictors{};
    const auto ignore = [](int, quint32, int) {};
    for (int row = 0; row < layout.mcuRows; ++row) {
        rows.starts.push_back(bits.position());
        rows.predictors.push_back(predictors);
        for (int mcu = 0; mcu < layout.mcusPerRow; ++mcu) {
            for (size_t c = 0; c < layout.components.size(); ++c) {
                const JpegScanLayout::Component& component = layout.components[c];
                const jpeg::HuffmanTable& dc = layout.dcTables[size_t(component.dcTable)];
                const jpeg::HuffmanTable& ac = layout.acTables[size_t(component.acTable)];
                for (int block = layout.blocksOf(component); block > 0; --block) {
                    int size = 0;
                    quint32 extra = 0;
                    if (!jpeg::readDc(bits, dc, size, extra) || !jpeg::readAc(bits, ac, ignore))
                        return std::nullopt;
                    predictors[c] += jpeg::extend(extra, size);
                }
            }
        }
        if (bits.overran())
            return std::nullopt;
    }
    rows.end = bits.position();
    return rows;
}

} // namespace

QByteArray JpegScanIndex::make(const QByteArray& data) {
    const std::optional<JpegScanLayout> layout = JpegScanLayout::read(data);
    if (!layout)
        return QByteArray();
    const std::optional<Rows> rows = walk(data, *layout);
    if (!rows)
        return QByteArray();
    QByteArray index;
    QDataStream out(&index, QIODevice::WriteOnly);
    out << magic << quint64(data.size()) << quint64(layout->scanDataStart) << bindingOf(data, *layout, *rows)
        << qint32(layout->mcuRows) << qint32(layout->components.size());
    const auto position = [&out](BitPosition at) { out << quint64(at.byte) << quint8(at.bit); };
    for (int row = 0; row < layout->mcuRows; ++row) {
        position(rows->starts[size_t(row)]);
        for (size_t c = 0; c < layout->components.size(); ++c)
            out << qint32(rows->predictors[size_t(row)][c]);
    }
    position(rows->end);
    out << hashOf(index.constData(), index.size());
    return index;
}

std::optional<JpegScanIndex::Rows> JpegScanIndex::read(const QByteArray& index, const QByteArray& data,
                                                       const JpegScanLayout& layout) {
    if (index.size() < 8)
        return std::nullopt;
    QDataStream in(index);
    quint32 kind = 0;
    quint64 size = 0, scanStart = 0, binding = 0;
    qint32 rowCount = 0, componentCount = 0;
    in >> kind >> size >> scanStart >> binding >> rowCount >> componentCount;
    if (in.status() != QDataStream::Ok || kind != magic || size != quint64(data.size()) ||
        scanStart != quint64(layout.scanDataStart) || rowCount != layout.mcuRows ||
        componentCount != qint32(layout.components.size()))
        return std::nullopt;
    const qint64 body = index.size() - qint64(sizeof(quint64));
    quint64 checksum = 0;
    QDataStream tail(index.mid(body));
    tail >> checksum;
    if (checksum != hashOf(index.constData(), body))
        return std::nullopt;
    Rows rows;
    BitPosition last{layout.scanDataStart, 0};
    const auto position = [&](BitPosition& at) {
        quint64 byte = 0;
        quint8 bit = 0;
        in >> byte >> bit;
        at = {qint64(byte), int(bit)};
        // Every row takes some bits, and all of them lie in the data.
        const bool sound =
            in.status() == QDataStream::Ok && bit < 8 && byte < quint64(data.size()) && !(at < last);
        last = at;
        return sound;
    };
    for (qint32 row = 0; row < rowCount; ++row) {
        BitPosition start;
        if (!position(start) || (row > 0 && !(rows.starts.back() < start)))
            return std::nullopt;
        std::array<int, 4> predictors{};
        for (qint32 c = 0; c < componentCount; ++c) {
            qint32 predictor = 0;
            in >> predictor;
            predictors[size_t(c)] = predictor;
        }
        rows.starts.push_back(start);
        rows.predictors.push_back(predictors);
    }
    if (!position(rows.end) || in.status() != QDataStream::Ok || in.device()->pos() != body ||
        binding != bindingOf(data, layout, rows))
        return std::nullopt;
    return rows;
}

} // namespace koravel
