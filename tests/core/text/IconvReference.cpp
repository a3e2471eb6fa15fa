// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/text/IconvReference.h"

#include <gtest/gtest.h>

#include <algorithm>

void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << koravel::hexOf(bytes);
}

namespace koravel {
namespace {

// Where the UTF-8 iconv refused starts, the code point its lead byte and continuation bytes
// spell, however ill-formed, and how many bytes that takes; U+FFFD for one byte when they spell
// nothing.
std::pair<char32_t, std::size_t> looselyRead(const char* in, std::size_t left) {
    const auto lead = static_cast<unsigned char>(in[0]);
    // A continuation byte (0x80 to 0xBF) or a byte from 0xF8 up cannot lead, so it gets length 0
    // and becomes U+FFFD.
    const std::size_t length = lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || length > left)
        return {U'\uFFFD', 1};
    // Keeps the payload bits of the lead: for length 3 the mask is 0x0F, so ED A0 80 starts with
    // 0xD and ends as the surrogate 0xD800.
    char32_t codePoint = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(in[i]);
        if (next < 0x80 || next > 0xBF)
            return {U'\uFFFD', 1};
        codePoint = codePoint << 6 | (next & 0x3F);
    }
    return {codePoint, length};
}

// Goes by the lead byte alone, without looking at the bytes after it; the caller caps the result
// at what is left.
std::size_t leadLength(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

} // namespace

GbkCodec::Decoded IconvReference::toUtf8(const QByteArray& gbk) {
    qsizetype failedAt = -1;
    QByteArray utf8 = decoder_.convert(gbk, [&](const char*& in, std::size_t&, QByteArray&) {
        failedAt = in - gbk.constData();
        return false;
    });
    // Whatever was converted before the refused byte is dropped, so a failure carries its offset
    // and no text.
    if (failedAt >= 0)
        utf8.clear();
    return {utf8, failedAt};
}

QByteArray IconvReference::toUtf8Replacing(const QByteArray& gbk) {
    return decoder_.convert(gbk, [](const char*& in, std::size_t& inLeft, QByteArray& output) {
        output.append("\xEF\xBF\xBD");
        // Steps over one byte, so the byte after a refused lead is read afresh.
        ++in;
        --inLeft;
        return true;
    });
}

QByteArray IconvReference::fromUtf8WithReferences(const QByteArray& utf8) {
    return encoder_.convert(utf8, [](const char*& in, std::size_t& inLeft, QByteArray& output) {
        const auto [codePoint, length] = looselyRead(in, inLeft);
        output.append(characterReference(codePoint));
        in += length;
        inLeft -= length;
        return true;
    });
}

GbkCodec::Encoded IconvReference::fromUtf8Replacing(const QByteArray& utf8) {
    bool lossless = true;
    QByteArray gbk =
        encoder_.convert(utf8, [&lossless](const char*& in, std::size_t& inLeft, QByteArray& output) {
            // One refusal is enough to make the whole result lossy.
            lossless = false;
            const std::size_t length = std::min(leadLength(static_cast<unsigned char>(*in)), inLeft);
            output.append('?');
            in += length;
            inLeft -= length;
            return true;
        });
    return {gbk, lossless};
}

QByteArray characterReference(char32_t codePoint) {
    // Only the digits are upper-cased, the "x" stays small: 0x1F600 gives "&#x1F600;".
    return "&#x" + QByteArray::number(static_cast<uint>(codePoint), 16).toUpper() + ';';
}

QByteArray utf8Of(char32_t codePoint) {
    QByteArray bytes;
    if (codePoint < 0x80) {
        bytes.append(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        bytes.append(static_cast<char>(0xC0 | (codePoint >> 6)));
        bytes.append(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        bytes.append(static_cast<char>(0xE0 | (codePoint >> 12)));
        bytes.append(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        bytes.append(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        bytes.append(static_cast<char>(0xF0 | (codePoint >> 18)));
        bytes.append(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        bytes.append(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        bytes.append(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    return bytes;
}

std::string hexOf(const QByteArray& bytes) {
    return bytes.isEmpty() ? std::string("(none)") : bytes.toHex(' ').toUpper().toStdString();
}

void appendAsciiRun(std::mt19937& random, QByteArray& text) {
    std::uniform_int_distribution<int> runLength(0, 20);
    std::uniform_int_distribution<int> ascii(0x01, 0x7F);
    for (int i = runLength(random); i > 0; --i)
        text.append(static_cast<char>(ascii(random)));
}

bool DifferenceLog::add(const std::string& what) {
    ADD_FAILURE() << what;
    // The tenth difference is still reported, but returns false.
    return ++reported_ < 10;
}

} // namespace koravel
