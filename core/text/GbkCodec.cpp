#include "core/text/GbkCodec.h"

#include "core/text/GbkTables.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace koravel {
namespace {

using Byte = unsigned char;

// The converted bytes, written through a raw pointer into a buffer sized up front. Each
// direction keeps enough room for the rest of its input (see its comment), so that the common
// steps write without a check; the rare steps that write more ask for room first, and the buffer
// then at least doubles, so that growing never turns quadratic.
class Output {
public:
    explicit Output(qsizetype capacity) : bytes_(capacity, Qt::Uninitialized), next_(bytes_.data()) {}

    // Room for `count` bytes now and `later` bytes after them.
    void makeRoom(qsizetype count, qsizetype later) {
        const qsizetype used = next_ - bytes_.data();
        const qsizetype needed = used + count + later;
        if (needed <= bytes_.size())
            return;
        bytes_.resize(std::max(needed, 2 * bytes_.size()));
        next_ = bytes_.data() + used;
    }

    void put(char byte) { *next_++ = byte; }
    void put(const void* bytes, std::size_t count) {
        std::memcpy(next_, bytes, count);
        next_ += count;
    }

    QByteArray finish() && {
        bytes_.resize(next_ - bytes_.data());
        return std::move(bytes_);
    }

private:
    QByteArray bytes_;
    char* next_;
};

// Copies the ASCII bytes from `in` on, eight at a time, and returns the first other byte (or
// `end`). Both directions write ASCII byte for byte and always have room for the rest of the
// input byte for byte.
const Byte* copyAscii(const Byte* in, const Byte* end, Output& out) {
    constexpr std::uint64_t highBits = 0x8080808080808080u;
    while (end - in >= 8) {
        std::uint64_t word;
        std::memcpy(&word, in, sizeof word);
        if ((word & highBits) != 0)
            break;
        out.put(in, sizeof word);
        in += sizeof word;
    }
    while (in < end && *in < 0x80)
        out.put(static_cast<char>(*in++));
    return in;
}

// --- GBK to UTF-8 ---

// A GBK pair becomes at most three bytes of UTF-8 and ASCII one, so room for one and a half times
// the rest of the input is all the common steps need; a character of a single byte (the euro
// sign) and U+FFFD for an invalid byte take three and ask for them.
qsizetype roomForUtf8(qsizetype gbkLeft) {
    return gbkLeft + (gbkLeft + 1) / 2;
}

void putUtf8(char16_t character, Output& out) {
    if (character < 0x80) {
        out.put(static_cast<char>(character));
    } else if (character < 0x800) {
        out.put(static_cast<char>(0xC0 | (character >> 6)));
        out.put(static_cast<char>(0x80 | (character & 0x3F)));
    } else {
        out.put(static_cast<char>(0xE0 | (character >> 12)));
        out.put(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
        out.put(static_cast<char>(0x80 | (character & 0x3F)));
    }
}

// Converts GBK to UTF-8. At each byte where the GBK is not valid, `fallback(in, end, out)` writes
// what stands for it and returns where to go on.
template <typename Fallback> QByteArray decode(QByteArrayView gbk, Fallback&& fallback) {
    const auto* in = reinterpret_cast<const Byte*>(gbk.data());
    const auto* const end = in + gbk.size();
    Output out(roomForUtf8(gbk.size()));
    while (true) {
        in = copyAscii(in, end, out);
        if (in == end)
            break;
        const std::size_t row = *in - 0x80u;
        if (end - in >= 2) {
            if (const char16_t character = GbkTables::pairs[row][in[1]]) {
                putUtf8(character, out);
                in += 2;
                continue;
            }
        }
        if (const char16_t character = GbkTables::singleBytes[row]) {
            out.makeRoom(3, roomForUtf8(end - in - 1));
            putUtf8(character, out);
            ++in;
            continue;
        }
        in = fallback(in, end, out);
    }
    return std::move(out).finish();
}

// --- UTF-8 to GBK ---

bool isContinuation(Byte byte) {
    return (byte & 0xC0) == 0x80;
}

std::uint16_t gbkCodeOf(char32_t character) {
    return GbkTables::codePages[GbkTables::codePageOf[character >> 8]][character & 0xFF];
}

// The GBK code of the character whose UTF-8 starts at `in` (not ASCII), and the bytes it takes;
// a length of 0 where iconv stops: a character GBK lacks, or bytes that are not well-formed
// UTF-8. Every sequence of four bytes stops, as GBK has no character beyond the BMP.
struct Encodable {
    std::uint16_t code = 0;
    int length = 0;
};

Encodable encodableAt(const Byte* in, const Byte* end) {
    const Byte lead = in[0];
    const std::ptrdiff_t left = end - in;
    char32_t character = 0;
    int length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        if (left < 2 || !isContinuation(in[1]))
            return {};
        character = char32_t(lead & 0x1F) << 6 | (in[1] & 0x3F);
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        if (left < 3 || !isContinuation(in[1]) || !isContinuation(in[2]))
            return {};
        character = char32_t(lead & 0x0F) << 12 | char32_t(in[1] & 0x3F) << 6 | (in[2] & 0x3F);
        // An overlong form is not UTF-8; a surrogate is, as bytes, but has no GBK code.
        if (character < 0x800)
            return {};
        length = 3;
    } else {
        return {};
    }
    const std::uint16_t code = gbkCodeOf(character);
    return {code, code == 0 ? 0 : length};
}

// Converts UTF-8 to GBK. At each place where iconv stops, `fallback(in, end, out)` writes what
// stands for it and returns where to go on. No character takes more bytes in GBK than in UTF-8,
// so room for the rest of the input is all the common steps need; a fallback that writes more
// than it reads asks for room.
template <typename Fallback> QByteArray encode(QByteArrayView utf8, Fallback&& fallback) {
    const auto* in = reinterpret_cast<const Byte*>(utf8.data());
    const auto* const end = in + utf8.size();
    Output out(utf8.size());
    while (true) {
        in = copyAscii(in, end, out);
        if (in == end)
            break;
        const Encodable encodable = encodableAt(in, end);
        if (encodable.length == 0) {
            in = fallback(in, end, out);
            continue;
        }
        if (encodable.code >= 0x100)
            out.put(static_cast<char>(encodable.code >> 8));
        out.put(static_cast<char>(encodable.code & 0xFF));
        in += encodable.length;
    }
    return std::move(out).finish();
}

// The code point of the UTF-8 sequence at `in`, read as far as its lead byte and continuation
// bytes allow without checking for overlong forms, surrogates or the end of Unicode, and its
// length; U+FFFD and a length of 1 when even that fails. This is how a catalogue's save has
// always named what it could not convert.
struct LooseCharacter {
    char32_t codePoint = 0;
    std::ptrdiff_t length = 0;
};

LooseCharacter looseCharacterAt(const Byte* in, const Byte* end) {
    const Byte lead = in[0];
    std::ptrdiff_t length = 0;
    char32_t codePoint = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
    }
    if (length == 0 || length > end - in)
        return {U'\uFFFD', 1};
    for (std::ptrdiff_t i = 1; i < length; ++i) {
        if (!isContinuation(in[i]))
            return {U'\uFFFD', 1};
        codePoint = (codePoint << 6) | (in[i] & 0x3F);
    }
    return {codePoint, length};
}

const Byte* writeReference(const Byte* in, const Byte* end, Output& out) {
    const LooseCharacter character = looseCharacterAt(in, end);
    // "&#x", at most six digits (21 bits), ";".
    char reference[10];
    char digits[6];
    int digitCount = 0;
    for (char32_t rest = character.codePoint; digitCount == 0 || rest != 0; rest >>= 4)
        digits[digitCount++] = "0123456789ABCDEF"[rest & 0xF];
    std::size_t length = 0;
    for (const char c : {'&', '#', 'x'})
        reference[length++] = c;
    while (digitCount > 0)
        reference[length++] = digits[--digitCount];
    reference[length++] = ';';
    out.makeRoom(static_cast<qsizetype>(length), end - in - character.length);
    out.put(reference, length);
    return in + character.length;
}

} // namespace

GbkCodec::Decoded GbkCodec::toUtf8(QByteArrayView gbk) {
    const auto* const begin = reinterpret_cast<const Byte*>(gbk.data());
    qsizetype failedAt = -1;
    QByteArray utf8 = decode(gbk, [&](const Byte* in, const Byte* end, Output&) {
        failedAt = in - begin;
        return end;
    });
    if (failedAt >= 0)
        return {QByteArray(), failedAt};
    return {std::move(utf8), -1};
}

QByteArray GbkCodec::toUtf8Replacing(QByteArrayView gbk) {
    return decode(gbk, [](const Byte* in, const Byte* end, Output& out) {
        out.makeRoom(3, roomForUtf8(end - in - 1));
        out.put("\xEF\xBF\xBD", 3);
        return in + 1;
    });
}

QByteArray GbkCodec::fromUtf8WithReferences(QByteArrayView utf8) {
    return encode(utf8, writeReference);
}

GbkCodec::Encoded GbkCodec::fromUtf8Replacing(QByteArrayView utf8) {
    bool lossless = true;
    QByteArray gbk = encode(utf8, [&lossless](const Byte* in, const Byte* end, Output& out) {
        lossless = false;
        const Byte lead = in[0];
        const std::ptrdiff_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // One byte for at least one read: the room kept for the rest of the input covers it.
        out.put('?');
        return in + std::min(length, end - in);
    });
    return {std::move(gbk), lossless};
}

} // namespace koravel
