// SPDX-License-Identifier: GPL-3.0-or-later

// koravel-gbk-tables OUTPUT: writes the C++ source of the GBK tables (core/text/GbkTables.h) by
// asking the system's iconv about every GBK byte sequence and every Unicode character, so that the
// codec agrees with iconv by construction and no code is typed in by hand. Where iconv answers in
// a way the tables cannot hold (a sequence of three bytes, a character beyond the BMP), it stops
// with a message and writes nothing, rather than leave a codec that would differ from iconv.

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// iconv's name of code page 936, as the program's text conversion uses it.
constexpr const char* gbkName = "GBK";

struct Answer {
    std::string output;
    std::size_t consumed = 0;
    int error = 0; // 0, EILSEQ or EINVAL
};

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv has no conversion from ") + from + " to " + to);
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    Answer convert(std::string_view input) {
        std::array<char, 64> buffer{};
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char* out = buffer.data();
        std::size_t outLeft = buffer.size();
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        const std::size_t result = iconv(cd_, &in, &inLeft, &out, &outLeft);
        Answer answer;
        answer.output.assign(buffer.data(), out);
        answer.consumed = input.size() - inLeft;
        answer.error = result == static_cast<std::size_t>(-1) ? errno : 0;
        return answer;
    }

private:
    iconv_t cd_;
};

[[noreturn]] void refuse(const std::string& what) {
    throw std::runtime_error("iconv's GBK is outside what the tables hold: " + what);
}

std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

std::string bytesText(std::string_view bytes) {
    std::string text;
    for (const char byte : bytes) {
        if (!text.empty())
            text += ' ';
        text += hex(static_cast<unsigned char>(byte), 2);
    }
    return text;
}

std::string utf8Of(char32_t codePoint) {
    std::string text;
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return text;
}

bool isSurrogate(char32_t codePoint) {
    return codePoint >= 0xD800 && codePoint <= 0xDFFF;
}

// The one character that a decoding answered, which the tables hold as a UTF-16 unit: a BMP
// character other than U+0000 (0 marks "no character" in the tables).
char16_t onlyCharacter(const Answer& answer, std::string_view input) {
    const std::string& utf8 = answer.output;
    const auto unit = [&utf8](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(utf8[i]));
    };
    char32_t codePoint = 0;
    if (utf8.size() == 1)
        codePoint = unit(0);
    else if (utf8.size() == 2)
        codePoint = (unit(0) & 0x1F) << 6 | (unit(1) & 0x3F);
    else if (utf8.size() == 3)
        codePoint = (unit(0) & 0x0F) << 12 | (unit(1) & 0x3F) << 6 | (unit(2) & 0x3F);
    // Encoding the value again proves the answer was one well-formed character.
    if (codePoint == 0 || isSurrogate(codePoint) || utf8Of(codePoint) != utf8)
        refuse(bytesText(input) + " decodes to " + bytesText(utf8) + ", not one BMP character");
    return static_cast<char16_t>(codePoint);
}

struct Tables {
    // Decoding, indexed by byte - 0x80: a byte that is a character by itself, and the pairs a
    // lead byte starts (all 0 for a byte that is no lead byte).
    std::array<char16_t, 128> singleBytes{};
    std::array<std::array<char16_t, 256>, 128> pairs{};
    // Encoding of U+0080..U+FFFF: the GBK code, one byte below 0x100 or lead * 256 + trail.
    std::array<std::uint16_t, 0x10000> codes{};
};

void askAboutDecoding(Tables& tables) {
    Iconv decoder("UTF-8", gbkName);
    for (unsigned byte = 0; byte < 0x80; ++byte) {
        const std::string input(1, static_cast<char>(byte));
        if (decoder.convert(input).output != input)
            refuse("the ASCII byte " + hex(byte, 2) + " is not itself");
    }
    for (unsigned byte = 0x80; byte < 0x100; ++byte) {
        const std::string alone(1, static_cast<char>(byte));
        const Answer answer = decoder.convert(alone);
        for (unsigned trail = 0; trail < 0x100; ++trail) {
            const std::string pair = alone + static_cast<char>(trail);
            const Answer pairAnswer = decoder.convert(pair);
            if (answer.error == 0 && answer.consumed == 1) {
                if (pairAnswer.consumed == 0 || pairAnswer.output.rfind(answer.output, 0) != 0)
                    refuse("the single byte " + hex(byte, 2) + " reads otherwise before " + hex(trail, 2));
            } else if (answer.error == EINVAL && answer.consumed == 0) {
                if (pairAnswer.error == 0 && pairAnswer.consumed == 2)
                    tables.pairs[byte - 0x80][trail] = onlyCharacter(pairAnswer, pair);
                else if (pairAnswer.error != EILSEQ || pairAnswer.consumed != 0)
                    refuse("the pair " + bytesText(pair) + " is neither a character nor refused whole");
            } else if (answer.error == EILSEQ && answer.consumed == 0) {
                if (pairAnswer.error != EILSEQ || pairAnswer.consumed != 0)
                    refuse("the invalid byte " + hex(byte, 2) + " is accepted before " + hex(trail, 2));
            } else {
                refuse("the byte " + hex(byte, 2) + " alone is neither a character, a lead byte nor refused");
            }
        }
        if (answer.error == 0)
            tables.singleBytes[byte - 0x80] = onlyCharacter(answer, alone);
    }
}

void askAboutEncoding(Tables& tables) {
    Iconv encoder(gbkName, "UTF-8");
    for (char32_t codePoint = 0; codePoint < 0x110000; ++codePoint) {
        if (isSurrogate(codePoint))
            continue;
        const std::string input = utf8Of(codePoint);
        const Answer answer = encoder.convert(input);
        if (codePoint < 0x80) {
            if (answer.output != input)
                refuse("U+" + hex(codePoint, 4) + " does not encode as itself");
            continue;
        }
        if (answer.error == EILSEQ && answer.consumed == 0)
            continue;
        if (answer.error != 0 || answer.consumed != input.size())
            refuse("U+" + hex(codePoint, 4) + " is neither encoded nor refused");
        // iconv drops a few characters without a word (the tag characters U+E0000..U+E007F).
        // They are characters GBK lacks, and the codec writes them as character references
        // instead of losing them.
        if (answer.output.empty())
            continue;
        const auto first = static_cast<unsigned char>(answer.output[0]);
        const bool single = answer.output.size() == 1 && first >= 0x80;
        const bool pair = answer.output.size() == 2 && first >= 0x81;
        if (!single && !pair)
            refuse("U+" + hex(codePoint, 4) + " encodes as " + bytesText(answer.output));
        if (codePoint >= 0x10000)
            refuse("U+" + hex(codePoint, 4) + " beyond the BMP is in GBK");
        tables.codes[codePoint] =
            single ? first
                   : static_cast<std::uint16_t>(first << 8 | static_cast<unsigned char>(answer.output[1]));
    }
}

// A decoding entry: the character's UTF-8 bytes and their count.
std::string utf8Entry(char16_t character) {
    if (character == 0)
        return "{}";
    const std::string bytes = utf8Of(character);
    std::string entry = "{{";
    for (std::size_t i = 0; i < bytes.size(); ++i)
        entry += (i == 0 ? "0x" : ",0x") + hex(static_cast<unsigned char>(bytes[i]), 2);
    return entry + "}," + std::to_string(bytes.size()) + "}";
}

std::string codeEntry(std::uint16_t code) {
    return "0x" + hex(code, 4);
}

// Eight entries a line keeps the generated file readable.
template <typename Value, typename Format>
std::string entryLines(const Value* values, std::size_t count, Format format) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += (i % 8 == 0 ? "\n    " : " ") + format(values[i]) + ",";
    return text;
}

std::string sourceOf(const Tables& tables) {
    // Code pages of 256 characters; the pages without any GBK character share page 0.
    std::array<std::uint8_t, 256> pageOf{};
    const std::array<std::uint16_t, 256> emptyPage{};
    std::vector<const std::uint16_t*> pages{emptyPage.data()};
    for (std::size_t page = 0; page < 256; ++page) {
        const std::uint16_t* codes = &tables.codes[page * 256];
        bool any = false;
        for (std::size_t i = 0; i < 256; ++i)
            any = any || codes[i] != 0;
        if (!any)
            continue;
        pageOf[page] = static_cast<std::uint8_t>(pages.size());
        pages.push_back(codes);
    }
    const auto number = [](std::uint8_t value) { return std::to_string(value); };

    std::string source = "// Generated by koravel-gbk-tables from the system's iconv; do not edit.\n\n"
                         "#include \"core/text/GbkTables.h\"\n\n"
                         "namespace koravel {\n\n";
    source += "const GbkTables::Utf8Character GbkTables::singleBytes[128] = {" +
              entryLines(tables.singleBytes.data(), tables.singleBytes.size(), utf8Entry) + "\n};\n\n";
    source += "const GbkTables::Utf8Character GbkTables::pairs[128][256] = {";
    for (const auto& row : tables.pairs)
        source += "\n{" + entryLines(row.data(), row.size(), utf8Entry) + "\n},";
    source += "\n};\n\n";
    source += "const std::uint8_t GbkTables::codePageOf[256] = {" +
              entryLines(pageOf.data(), pageOf.size(), number) + "\n};\n\n";
    source += "const std::uint16_t GbkTables::codePages[" + std::to_string(pages.size()) + "][256] = {";
    for (const std::uint16_t* page : pages)
        source += "\n{" + entryLines(page, 256, codeEntry) + "\n},";
    source += "\n};\n\n} // namespace koravel\n";
    return source;
}

// Writes beside the output and renames, so that a failed run leaves no half-written tables.
void writeAtomically(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        if (!file.flush())
            throw std::runtime_error("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot rename " + temporary + " to " + path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: koravel-gbk-tables OUTPUT.cpp\n");
        return 2;
    }
    try {
        Tables tables;
        askAboutDecoding(tables);
        askAboutEncoding(tables);
        writeAtomically(argv[1], sourceOf(tables));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "koravel-gbk-tables: %s\n", error.what());
        return 1;
    }
}
