#pragma once

#include <cstdint>

namespace koravel {

// Code page 936 as the system's iconv ("GBK") has it. The definitions are generated at build
// time by koravel-gbk-tables (core/text/GbkTableGenerator.cpp), which asks iconv about every byte
// sequence and every character. 0 means "no character" throughout.
struct GbkTables {
    // GBK to Unicode, indexed by byte - 0x80: a byte that is a character by itself (0x80, the
    // euro sign), and the character of each lead byte and trail byte (a row of zeros for a byte
    // that starts no pair). Bytes below 0x80 are ASCII.
    static const char16_t singleBytes[128];
    static const char16_t pairs[128][256];

    // Unicode to GBK, for U+0080..U+FFFF: codePages[codePageOf[c >> 8]][c & 0xFF] is the GBK code
    // of c, a single byte when below 0x100, else lead byte * 256 + trail byte. GBK holds no
    // character beyond the BMP; the generator stops the build if iconv says otherwise.
    static const std::uint8_t codePageOf[256];
    static const std::uint16_t codePages[][256];
};

} // namespace koravel
