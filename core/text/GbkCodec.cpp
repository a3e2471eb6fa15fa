// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/GbkCodec.h"

#include "core/text/GbkTables.h"
#include "core/text/LooseUtf8.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace koravel {
namespace {

using Byte = unsigned char;

// The buffer the converted bytes go to, sized up front. The conversions write through a pointer
// of their own and keep enough room for the rest of their input (see each one's comment), so that
// the common steps write without a check; the rare steps that write more ask for room first, and
// the buffer then at least doubles, so that growing never turns quadratic.
class Output {
public:
    explicit Output(qsizetype capacity) : bytes_(capacity, Qt::Uninitialized) {}

    // Writes after the bytes already there, with room for `capacity` more; what the buffer has
    // reserved is used before anything is allocated.
    Output(QByteArray&& bytes, qsizetype capacity) : bytes_(std::move(bytes)), kept_(bytes_.size()) {
        bytes_.resize(kept_ + capacity);
    }

    char* start() { return bytes_.data() + kept_; }

    // Where `at` stands once there is room for `count` bytes there and `later` bytes after them.
    char* makeRoom(char* at, qsizetype count, qsizetype later) {
        const qsizetype used = at - bytes_.data();
        const qsizetype needed = used + count + later;
        if (needed <= bytes_.size())
            return at;
        bytes_.resize(std::max(needed, 2 * bytes_.size()));
        return bytes_.data() + used;
    }

    QByteArray finish(const char* at) && {
        bytes_.resize(at - bytes_.data());
        return std::move(bytes_);
    }

private:
    QByteArray bytes_;
    qsizetype kept_ = 0;
};

// What a fallback puts in place of input that cannot be converted, and how much input it stands
// for; or, with `stop`, that the conversion ends there.
struct Replacement {
    char text[10] = {};
    int size = 0;
    std::ptrdiff_t consumed = 0;
    bool stop = false;
};

// Copies the ASCII bytes from `in` on, eight at a time, up to the first other byte or the end.
// Both directions write ASCII byte for byte and always have room for the rest of the input byte
// for byte, so a whole word may be stored even when only its first bytes are ASCII.
[[gnu::always_inline]] inline void copyAscii(const Byte*& in, const Byte* end, char*& to) {
    constexpr std::uint64_t highBits = 0x8080808080808080u;
    while (end - in >= 8) {
        std::uint64_t word;
        std::memcpy(&word, in, sizeof word);
        std::memcpy(to, &word, sizeof word);
        if (const std::uint64_t high = word & highBits) {
            const int asciiBits =
                std::endian::native == std::endian::little ? std::countr_zero(high) : std::countl_zero(high);
            in += asciiBits / 8;
            to += asciiBits / 8;
            return;
        }
        in += sizeof word;
        to += sizeof word;
    }
    while (in < end && *in < 0x80)
        *to++ = static_cast<char>(*in++);
}

// Puts the replacement at `to`, with room for it and `later` bytes after it.
[[gnu::always_inline]] inline void putReplacement(const Replacement& replacement, qsizetype later,
                                                  Output& out, char*& to) {
    to = out.makeRoom(to, replacement.size, later);
    std::memcpy(to, replacement.text, static_cast<std::size_t>(replacement.size));
    to += replacement.size;
}

// --- GBK to UTF-8 ---

// A GBK pair becomes at most three bytes of UTF-8 and ASCII one, so room for one and a half times
// the rest of the input is all the common steps need, and one byte more lets every character be
// copied as a whole table entry of four bytes; a character of a single byte (the euro sign) and
// U+FFFD for an invalid byte take three bytes for one and ask for them.
qsizetype roomForUtf8(qsizetype gbkLeft) {
    return gbkLeft + (gbkLeft + 1) / 2 + 1;
}

// Converts GBK to UTF-8, after what `utf8` holds. At each byte where the GBK is not valid,
// `fallback(in, end)` says what stands for it. Unless the piece is the last, a byte at its end
// that may start a pair is left for the next: `*stoppedAt` says where the conversion ended.
template <typename Fallback>
QByteArray decode(QByteArrayView gbk, QByteArray&& utf8, Fallback&& fallback, bool last = true,
                  const Byte** stoppedAt = nullptr) {
    const auto* in = reinterpret_cast<const Byte*>(gbk.data());
    const auto* const end = in + gbk.size();
    Output out =
        utf8.isNull() ? Output(roomForUtf8(gbk.size())) : Output(std::move(utf8), roomForUtf8(gbk.size()));
    char* to = out.start();
    while (in < end) {
        if (*in < 0x80) {
            copyAscii(in, end, to);
            continue;
        }
        const std::size_t row = *in - 0x80u;
        if (end - in >= 2) {
            const GbkTables::Utf8Character& character = GbkTables::pairs[row][in[1]];
            if (character.length != 0) {
                std::memcpy(to, &character, sizeof character);
                to += character.length;
                in += 2;
                continue;
            }
        }
        const GbkTables::Utf8Character& single = GbkTables::singleBytes[row];
        if (single.length != 0) {
            to = out.makeRoom(to, sizeof single, roomForUtf8(end - in - 1));
            std::memcpy(to, &single, sizeof single);
            to += single.length;
            ++in;
            continue;
        }
        if (!last && end - in == 1)
            break;
        const Replacement replacement = fallback(in, end);
        if (replacement.stop)
            break;
        putReplacement(replacement, roomForUtf8(end - in - replacement.consumed), out, to);
        in += replacement.consumed;
    }
    if (stoppedAt != nullptr)
        *stoppedAt = in;
    return std::move(out).finish(to);
}

// --- UTF-8 to GBK ---

[[gnu::always_inline]] inline bool isContinuation(Byte byte) {
    return (byte & 0xC0) == 0x80;
}

[[gnu::always_inline]] inline std::uint16_t gbkCodeOf(char32_t character) {
    return GbkTables::codePages[GbkTables::codePageOf[character >> 8]][character & 0xFF];
}

// The GBK code of the character whose UTF-8 starts at `in` (not ASCII), and the bytes it takes;
// a length of 0 where iconv stops: a character GBK lacks, or bytes that are not well-formed
// UTF-8. Every sequence of four bytes stops, as GBK has no character beyond the BMP.
struct Encodable {
    std::uint16_t code = 0;
    int length = 0;
};

[[gnu::always_inline]] inline Encodable encodableAt(const Byte* in, const Byte* end) {
    const Byte lead = in[0];
    const std::ptrdiff_t left = end - in;
    char32_t character = 0;
    int length = 0;
    if ((lead & 0xF0) == 0xE0) {
        if (left < 3)
            return {};
        // Continuation bytes are 0x80..0xBF: their low six bits, with the top bits flipped to 0.
        const char32_t second = in[1] ^ 0x80u;
        const char32_t third = in[2] ^ 0x80u;
        if ((second | third) > 0x3F)
            return {};
        character = char32_t(lead & 0x0F) << 12 | second << 6 | third;
        // An overlong form is not UTF-8; a surrogate is, as bytes, but has no GBK code.
        if (character < 0x800)
            return {};
        length = 3;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        if (left < 2 || !isContinuation(in[1]))
            return {};
        character = char32_t(lead & 0x1F) << 6 | (in[1] & 0x3F);
        length = 2;
    } else {
        return {};
    }
    const std::uint16_t code = gbkCodeOf(character);
    return {code, code == 0 ? 0 : length};
}

// Converts UTF-8 to GBK. At each place where iconv stops, `fallback(in, end)` says what stands
// for it. No character takes more bytes in GBK than in UTF-8, so room for the rest of the input
// is all the common steps need; a replacement longer than what it replaces asks for room.
template <typename Fallback> QByteArray encode(QByteArrayView utf8, QByteArray&& gbk, Fallback&& fallback) {
    const auto* in = reinterpret_cast<const Byte*>(utf8.data());
    const auto* const end = in + utf8.size();
    Output out(std::move(gbk), utf8.size());
    char* to = out.start();
    while (in < end) {
        if (*in < 0x80) {
            copyAscii(in, end, to);
            continue;
        }
        const Encodable encodable = encodableAt(in, end);
        if (encodable.length != 0) {
            if (encodable.code >= 0x100)
                *to++ = static_cast<char>(encodable.code >> 8);
            *to++ = static_cast<char>(encodable.code & 0xFF);
            in += encodable.length;
            continue;
        }
        const Replacement replacement = fallback(in, end);
        putReplacement(replacement, end - in - replacement.consumed, out, to);
        in += replacement.consumed;
    }
    return std::move(out).finish(to);
}

// "&#x", the code point in upper-case hexadecimal digits (at most six: 21 bits), ";".
Replacement referenceAt(const Byte* in, const Byte* end) {
    const LooseUtf8 character = LooseUtf8::at(in, end);
    char digits[6];
    int digitCount = 0;
    for (char32_t rest = character.codePoint; digitCount == 0 || rest != 0; rest >>= 4)
        digits[digitCount++] = "0123456789ABCDEF"[rest & 0xF];
    Replacement reference;
    for (const char c : {'&', '#', 'x'})
        reference.text[reference.size++] = c;
    while (digitCount > 0)
        reference.text[reference.size++] = digits[--digitCount];
    reference.text[reference.size++] = ';';
    reference.consumed = character.length;
    return reference;
}

} // namespace

GbkCodec::Decoded GbkCodec::toUtf8(QByteArrayView gbk) {
    const auto* const begin = reinterpret_cast<const Byte*>(gbk.data());
    qsizetype failedAt = -1;
    QByteArray utf8 = decode(gbk, QByteArray(), [&](const Byte* in, const Byte*) {
        failedAt = in - begin;
        return Replacement{.stop = true};
    });
    if (failedAt >= 0)
        return {QByteArray(), failedAt};
    return {std::move(utf8), -1};
}

GbkCodec::Appended GbkCodec::appendToUtf8(QByteArrayView gbk, QByteArray& utf8, bool last) {
    const auto* const begin = reinterpret_cast<const Byte*>(gbk.data());
    qsizetype failedAt = -1;
    const Byte* stoppedAt = begin;
    utf8 = decode(
        gbk, std::move(utf8),
        [&](const Byte* in, const Byte*) {
            failedAt = in - begin;
            return Replacement{.stop = true};
        },
        last, &stoppedAt);
    return {stoppedAt - begin, failedAt};
}

QByteArray GbkCodec::toUtf8Replacing(QByteArrayView gbk) {
    return decode(gbk, QByteArray(), [](const Byte*, const Byte*) {
        return Replacement{.text = "\xEF\xBF\xBD", .size = 3, .consumed = 1};
    });
}

QByteArray GbkCodec::fromUtf8WithReferences(QByteArrayView utf8) {
    return encode(utf8, QByteArray(), referenceAt);
}

void GbkCodec::appendFromUtf8WithReferences(QByteArrayView utf8, QByteArray& gbk) {
    gbk = encode(utf8, std::move(gbk), referenceAt);
}

qsizetype GbkCodec::wholeCharactersIn(QByteArrayView utf8) {
    // A lead byte among the last three bytes may still lack continuation bytes.
    for (qsizetype at = utf8.size() - 1; at >= 0 && at >= utf8.size() - 3; --at) {
        const auto byte = static_cast<Byte>(utf8[at]);
        if (byte < 0x80)
            return utf8.size();
        if (byte >= 0xC0) {
            const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            return utf8.size() - at < length ? at : utf8.size();
        }
    }
    return utf8.size();
}

GbkCodec::Encoded GbkCodec::fromUtf8Replacing(QByteArrayView utf8) {
    bool lossless = true;
    QByteArray gbk = encode(utf8, QByteArray(), [&lossless](const Byte* in, const Byte* end) {
        lossless = false;
        const Byte lead = in[0];
        const std::ptrdiff_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        return Replacement{.text = "?", .size = 1, .consumed = std::min(length, end - in)};
    });
    return {std::move(gbk), lossless};
}

} // namespace koravel
