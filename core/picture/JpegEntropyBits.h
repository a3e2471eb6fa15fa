// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Internal to the scan index and the band cut from it (JpegScanIndex, JpegBand): reading and
// writing the Huffman-coded bits of a baseline JPEG scan without libjpeg.

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstdint>

namespace koravel::jpeg {

// Where a bit lies in the file: the byte holding it and the bit in that byte, 0 the highest.
struct BitPosition {
    qint64 byte = 0;
    int bit = 0;

    friend bool operator==(const BitPosition&, const BitPosition&) = default;
    bool operator<(const BitPosition& other) const {
        return byte != other.byte ? byte < other.byte : bit < other.bit;
    }
};

// Reads entropy-coded bits from a position of the file: the zero byte stuffed after every 0xFF
// is dropped, and at a marker (or the end of the data) the bits go on as zeros, as libjpeg
// supplies them; overran() then tells that some were used.
class BitReader {
public:
    BitReader(const QByteArray& data, BitPosition start);

    // The next `count` bits (1..32) as a number, without taking them.
    quint32 peek(int count) {
        if (count_ < count)
            fill();
        return static_cast<quint32>(buffer_ >> (count_ - count)) & ((quint64(1) << count) - 1);
    }
    void skip(int count) {
        if (count_ < count)
            fill();
        count_ -= count;
    }
    quint32 read(int count) {
        const quint32 bits = peek(count);
        count_ -= count;
        return bits;
    }

    // The position of the next bit to be read; loads its byte when every bit loaded is read,
    // since only a loaded byte's place is known.
    BitPosition position() {
        if (count_ == 0)
            fill();
        return loadedPosition();
    }
    // Whether bits past the end of the entropy-coded data were read.
    bool overran() const { return count_ < paddingBits_; }

private:
    void fill();
    BitPosition loadedPosition() const;

    const uchar* data_;
    qint64 size_;
    qint64 next_; // the next byte to load
    quint64 buffer_ = 0;
    int count_ = 0;                    // bits in the buffer not yet read
    int paddingBits_ = 0;              // of them, those supplied past the end
    qint64 loaded_ = 0;                // bytes loaded so far
    std::array<qint64, 16> offsets_{}; // where the last bytes loaded lie in the file
};

// Writes entropy-coded bits at the end of a byte array, stuffing a zero byte after every 0xFF.
class BitWriter {
public:
    explicit BitWriter(QByteArray& out) : out_(out), length_(out.size()) { grow(4096); }
    void write(quint32 bits, int count) {
        buffer_ = buffer_ << count | (bits & ((quint64(1) << count) - 1));
        count_ += count;
        if (length_ + 16 > capacity_)
            grow(capacity_);
        while (count_ >= 8) {
            count_ -= 8;
            const auto byte = static_cast<uchar>(buffer_ >> count_);
            base_[length_++] = static_cast<char>(byte);
            if (byte == 0xFF)
                base_[length_++] = '\0';
        }
    }
    // Makes room for `bytes` more beyond what is written.
    void reserve(qint64 bytes) {
        if (length_ + bytes + 16 > capacity_)
            grow(length_ + bytes + 16 - capacity_);
    }
    // Fills the last byte with one bits, as encoders do, and ends the array there.
    void finish() {
        if (count_ > 0)
            write(0xFF, 8 - count_);
        out_.resize(length_);
    }

private:
    void grow(qint64 by) {
        out_.resize(capacity_ = std::max<qint64>(length_, capacity_) + by);
        base_ = out_.data();
    }

    QByteArray& out_;
    qint64 length_;
    qint64 capacity_ = 0;
    char* base_ = nullptr;
    quint64 buffer_ = 0;
    int count_ = 0;
};

// One Huffman table of a DHT segment, for decoding and for coding its symbols again.
class HuffmanTable {
public:
    // False for counts and symbols that make no valid code (libjpeg refuses them as well).
    bool define(const uchar* counts, const uchar* symbols, int symbolCount);
    bool isDefined() const { return defined_; }

    // The next symbol; -1 for bits that are no code of the table.
    int decode(BitReader& bits) const;
    // Writes the code of `symbol`; false when the table has none.
    bool encode(BitWriter& bits, int symbol) const;

private:
    static constexpr int lookupBits = 9;
    bool defined_ = false;
    // For each `lookupBits`-bit prefix: code length << 8 | symbol, or 0 for a longer code.
    std::array<quint16, 1 << lookupBits> lookup_{};
    std::array<qint32, 17> lastCode_{};    // the largest code of each length, -1 for none
    std::array<qint32, 17> valueOffset_{}; // symbol index minus code, for each length
    std::array<uchar, 256> symbols_{};
    std::array<quint16, 256> codeOf_{};
    std::array<uchar, 256> lengthOf_{}; // 0 for a symbol without a code
};

// A DC difference or AC value of `size` bits as the extra bits after its category code.
inline int extend(quint32 bits, int size) {
    return size == 0 ? 0 : (bits < (quint32(1) << (size - 1)) ? int(bits) - (1 << size) + 1 : int(bits));
}

// The category of a value: the number of bits of its magnitude.
inline int categoryOf(int value) {
    int magnitude = value < 0 ? -value : value;
    int size = 0;
    while (magnitude != 0) {
        ++size;
        magnitude >>= 1;
    }
    return size;
}

} // namespace koravel::jpeg
