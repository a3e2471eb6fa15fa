// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/JpegEntropyBits.h"

namespace koravel::jpeg {

// Keeps a pointer into `data`, which must outlive the reader. `start` must not name a stuffed
// zero, which would be read as data.
BitReader::BitReader(const QByteArray& data, BitPosition start)
    : data_(reinterpret_cast<const uchar*>(data.constData())), size_(data.size()), next_(start.byte) {
    fill();
    skip(start.bit);
}

void BitReader::fill() {
    // Up to 56 bits leave room for one more byte in the 64-bit buffer.
    while (count_ <= 56) {
        qint64 at = next_;
        bool real = next_ < size_;
        uchar byte = 0;
        // Once padding has begun, no real byte is loaded again, so the padding is always the last
        // part of the buffer and overran() can compare counts.
        if (real && paddingBits_ == 0) {
            byte = data_[next_];
            if (byte != 0xFF) {
                ++next_;
            } else if (next_ + 1 < size_ && data_[next_ + 1] == 0) {
                // Both bytes are passed, but `at` still names the 0xFF, whose bits these are.
                next_ += 2;
            } else {
                real = false; // a marker
                byte = 0;
            }
        } else {
            real = false;
        }
        if (!real) {
            at = next_;
            paddingBits_ += 8;
        }
        // The buffer spans at most 8 bytes, so 16 places keep those of all unread bits.
        offsets_[static_cast<size_t>(loaded_ % qint64(offsets_.size()))] = at;
        ++loaded_;
        buffer_ = buffer_ << 8 | byte;
        count_ += 8;
    }
}

BitPosition BitReader::loadedPosition() const {
    // With 8 bytes loaded and 51 bits unread, 13 are taken: byte 1, bit 5.
    const qint64 taken = loaded_ * 8 - count_;
    const qint64 byte = taken / 8;
    return {offsets_[static_cast<size_t>(byte % qint64(offsets_.size()))], static_cast<int>(taken % 8)};
}

bool HuffmanTable::define(const uchar* counts, const uchar* symbols, int symbolCount) {
    defined_ = false;
    lookup_.fill(0);
    lengthOf_.fill(0);
    int total = 0;
    for (int length = 1; length <= 16; ++length)
        total += counts[length - 1];
    // Checked before any symbol is stored, as the tables hold 256.
    if (total != symbolCount || total > 256)
        return false;
    qint32 code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        const int count = counts[length - 1];
        // Codes of one length are consecutive. After two codes of length 2, those of length 3
        // start at code 4 and index 2, so the offset is -2 and code 5 finds symbol 3.
        valueOffset_[length] = index - code;
        for (int i = 0; i < count; ++i, ++index, ++code) {
            const uchar symbol = symbols[index];
            symbols_[static_cast<size_t>(index)] = symbol;
            codeOf_[symbol] = static_cast<quint16>(code);
            lengthOf_[symbol] = static_cast<uchar>(length);
            if (length <= lookupBits) {
                const int spare = lookupBits - length;
                // A short code fills every entry it begins: 01 takes the 128 entries from 128 to
                // 255.
                for (int fill = 0; fill < 1 << spare; ++fill)
                    lookup_[static_cast<size_t>(code << spare | fill)] =
                        static_cast<quint16>(length << 8 | symbol);
            }
        }
        lastCode_[length] = count > 0 ? code - 1 : -1;
        // More codes than the length holds, or a code of all one bits, which is not allowed.
        if (code >= (qint32(1) << length))
            return false;
        code <<= 1;
    }
    defined_ = true;
    return true;
}

int HuffmanTable::decode(BitReader& bits) const {
    const quint16 entry = lookup_[bits.peek(lookupBits)];
    if (entry != 0) {
        bits.skip(entry >> 8);
        return entry & 0xFF;
    }
    const quint32 prefix = bits.peek(16);
    // Shorter codes were found by the lookup. Longer codes start with prefixes above the last code
    // of each shorter length, so the first length that fits is the right one.
    for (int length = lookupBits + 1; length <= 16; ++length) {
        const auto code = static_cast<qint32>(prefix >> (16 - length));
        if (code <= lastCode_[length]) {
            bits.skip(length);
            return symbols_[static_cast<size_t>(valueOffset_[length] + code)];
        }
    }
    return -1;
}

bool HuffmanTable::encode(BitWriter& bits, int symbol) const {
    const int length = lengthOf_[static_cast<size_t>(symbol & 0xFF)];
    if (length == 0)
        return false;
    bits.write(codeOf_[static_cast<size_t>(symbol)], length);
    return true;
}

} // namespace koravel::jpeg
