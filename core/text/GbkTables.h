// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>

namespace koravel {

// Code page 936 as the system's iconv ("GBK") has it, in the forms the codec writes. The
// definitions are generated at build time by koravel-gbk-tables (core/text/GbkTableGenerator.cpp),
// which asks iconv about every byte sequence and every character.
struct GbkTables {
    // A character's UTF-8 bytes and their count; a count of 0 means no character. Four bytes in
    // all, so that the codec can copy an entry whole.
    struct Utf8Character {
        std::uint8_t bytes[3];
        std::uint8_t length;
    };
    // GBK to UTF-8, indexed by byte - 0x80: a byte that is a character by itself (0x80, the euro
    // sign), and the character of each lead byte and trail byte (a row without characters for a
    // byte that starts no pair). Bytes below 0x80 are ASCII.
    static const Utf8Character singleBytes[128];
    static const Utf8Character pairs[128][256];

    // Unicode to GBK, for U+0080..U+FFFF: codePages[codePageOf[c >> 8]][c & 0xFF] is the GBK code
    // of c, a single byte when below 0x100, else lead byte * 256 + trail byte; 0 when GBK lacks c.
    // GBK holds no character beyond the BMP; the generator stops the build if iconv says otherwise.
    static const std::uint8_t codePageOf[256];
    static const std::uint16_t codePages[][256];
};

} // namespace koravel
