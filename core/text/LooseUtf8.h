// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>

namespace koravel {

// One character of UTF-8 text as the catalogue's saves have always named what they could not
// convert: the code point as far as its lead byte and continuation bytes allow, without checking
// for overlong forms, surrogates or the end of Unicode, and its length in bytes; U+FFFD and a
// length of 1 when even that fails.
struct LooseUtf8 {
    char32_t codePoint;
    std::ptrdiff_t length;

    // The character at `in`, which is before `end`.
    static LooseUtf8 at(const unsigned char* in, const unsigned char* end) {
        const unsigned char lead = in[0];
        std::ptrdiff_t length = 0;
        char32_t codePoint = 0;
        if (lead < 0x80) {
            length = 1;
            codePoint = lead;
        } else if ((lead & 0xE0) == 0xC0) {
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
            if ((in[i] & 0xC0) != 0x80)
                return {U'\uFFFD', 1};
            codePoint = (codePoint << 6) | (in[i] & 0x3F);
        }
        return {codePoint, length};
    }
};

} // namespace koravel
