// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/JpegScanLayout.h"

#include <algorithm>

namespace koravel::jpeg {
namespace {

// Reads a JPEG's headers, marker by marker, into the layout needed to walk its scan. The frame
// header gives the size and sampling factors, table segments fill the Huffman slots, and the
// start-of-scan segment joins the two into components and MCU dimensions, which ends the reading.
// Frame and tables must therefore come before the scan. Anything outside the one supported form
// gives nothing, and so does a segment whose length does not fit the data.
constexpr int markerSof0 = 0xC0, markerSof1 = 0xC1, markerDht = 0xC4, markerSoi = 0xD8, markerEoi = 0xD9,
              markerSos = 0xDA, markerDri = 0xDD, markerDnl = 0xDC;

// JPEG stores words high byte first: 0x0F 0xA0 is 15 * 256 + 160 = 4000. The caller makes sure
// that both bytes exist.
int wordAt(const uchar* bytes, qint64 at) {
    return bytes[at] << 8 | bytes[at + 1];
}

// Kept from the frame header until the scan header, which refers to components by id.
struct FrameComponent {
    int id, horizontal, vertical;
};

// One segment may define several tables in a row, each with a byte for kind and slot, 16 counts of
// codes by length, and as many symbols as the counts add up to. Counts adding up to 12 make a
// table of 17 + 12 = 29 bytes. Both length tests come before the bytes they cover are read.
bool readTables(const uchar* segment, int length, JpegScanLayout& layout) {
    int at = 0;
    while (at < length) {
        if (at + 17 > length)
            return false;
        const int kind = segment[at] >> 4, slot = segment[at] & 15;
        if (kind > 1 || slot > 3)
            return false;
        const uchar* counts = segment + at + 1;
        int total = 0;
        for (int i = 0; i < 16; ++i)
            total += counts[i];
        if (at + 17 + total > length)
            return false;
        HuffmanTable& table = kind == 0 ? layout.dcTables[size_t(slot)] : layout.acTables[size_t(slot)];
        if (!table.define(counts, segment + at + 17, total))
            return false;
        at += 17 + total;
    }
    return true;
}

} // namespace

std::optional<JpegScanLayout> JpegScanLayout::read(const QByteArray& data) {
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const qint64 size = data.size();
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != markerSoi)
        return std::nullopt;
    JpegScanLayout layout;
    std::vector<FrameComponent> frame;
    qint64 at = 2;
    while (true) {
        // `at` stands on the 0xFF of a marker; 4 bytes are the marker and its length field.
        if (at + 4 > size || bytes[at] != 0xFF)
            return std::nullopt;
        while (at + 4 <= size && bytes[at + 1] == 0xFF) // fill bytes before a marker
            ++at;
        const int marker = bytes[at + 1];
        // These markers carry no length field, so the reading below would take other bytes for
        // one.
        if (marker == markerSoi || marker == markerEoi || (marker >= 0xD0 && marker <= 0xD7))
            return std::nullopt;
        // The length counts its own two bytes but not the marker's, hence the minimum of 2 and the
        // step of 2 + length to the next marker.
        const int length = wordAt(bytes, at + 2);
        if (length < 2 || at + 2 + length > size)
            return std::nullopt;
        const uchar* segment = bytes + at + 4;
        const int body = length - 2;
        if (marker == markerSof0 || marker == markerSof1) {
            if (!frame.empty() || body < 6 || segment[0] != 8)
                return std::nullopt;
            layout.height = wordAt(segment, 1);
            layout.width = wordAt(segment, 3);
            // Past the marker (2 bytes), the length (2) and the sample precision (1).
            layout.heightOffset = at + 5;
            const int count = segment[5];
            if (count < 1 || count > 4 || body < 6 + 3 * count || layout.height == 0 || layout.width == 0)
                return std::nullopt;
            for (int i = 0; i < count; ++i) {
                // Three bytes per component: id, both sampling factors in one byte (0x21 is 2
                // across, 1 down), and a quantisation table number that is not needed here.
                const uchar* c = segment + 6 + 3 * i;
                const int h = c[1] >> 4, v = c[1] & 15;
                if (h < 1 || h > 4 || v < 1 || v > 4)
                    return std::nullopt;
                frame.push_back({c[0], h, v});
            }
        } else if ((marker >= 0xC2 && marker <= 0xCF && marker != markerDht) || marker == markerDnl) {
            return std::nullopt; // progressive, lossless, hierarchical or arithmetic-coded
        } else if (marker == markerDht) {
            if (!readTables(segment, body, layout))
                return std::nullopt;
        } else if (marker == markerDri) {
            // An interval of 0 means no restart markers and is accepted.
            if (body < 2 || wordAt(segment, 0) != 0)
                return std::nullopt;
        } else if (marker == markerSos) {
            if (frame.empty() || body < 1)
                return std::nullopt;
            const int count = segment[0];
            // A scan with fewer components than the frame would leave the rest to further scans.
            if (count != int(frame.size()) || body < 1 + 2 * count + 3)
                return std::nullopt;
            int maxH = 1, maxV = 1;
            for (const FrameComponent& c : frame) {
                maxH = std::max(maxH, c.horizontal);
                maxV = std::max(maxV, c.vertical);
            }
            int blocks = 0;
            for (int i = 0; i < count; ++i) {
                const uchar* s = segment + 1 + 2 * i;
                const auto found = std::find_if(frame.begin(), frame.end(),
                                                [&](const FrameComponent& c) { return c.id == s[0]; });
                if (found == frame.end())
                    return std::nullopt;
                Component component{found->horizontal, found->vertical, s[1] >> 4, s[1] & 15};
                if (component.dcTable > 3 || component.acTable > 3 ||
                    !layout.dcTables[size_t(component.dcTable)].isDefined() ||
                    !layout.acTables[size_t(component.acTable)].isDefined())
                    return std::nullopt;
                // Added in the scan's order, the order in which an MCU's blocks follow one
                // another.
                layout.components.push_back(component);
                blocks += component.horizontal * component.vertical;
            }
            const uchar* spectral = segment + 1 + 2 * count;
            // The full coefficient range 0 to 63 without successive approximation is what a
            // sequential scan states; 10 blocks is the standard's limit for an interleaved MCU.
            if (spectral[0] != 0 || spectral[1] != 63 || spectral[2] != 0 || (count > 1 && blocks > 10))
                return std::nullopt;
            // A scan of one component is not interleaved: its MCU is a single block whatever the
            // sampling factors say, as in blocksOf().
            if (count == 1) {
                layout.mcuWidth = layout.mcuHeight = 8;
                layout.mcusPerRow = (layout.width + 7) / 8;
            } else {
                // Factors of 2 x 2 for luma and 1 x 1 for chroma give MCUs of 16 x 16, so a width
                // of 6000 makes 375 of them per row.
                layout.mcuWidth = 8 * maxH;
                layout.mcuHeight = 8 * maxV;
                layout.mcusPerRow = (layout.width + layout.mcuWidth - 1) / layout.mcuWidth;
            }
            layout.mcuRows = (layout.height + layout.mcuHeight - 1) / layout.mcuHeight;
            layout.scanDataStart = at + 2 + length;
            return layout;
        }
        // Other segments, such as quantisation tables and comments, are stepped over unread.
        at += 2 + length;
    }
}

} // namespace koravel::jpeg
