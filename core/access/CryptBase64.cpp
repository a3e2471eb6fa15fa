// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/Error.h"
#include "core/access/CipherException.h"
#include "core/access/Crypt.h"

#include <array>

namespace koravel {
namespace {

// Converts memory streams to and from Base64 piece by piece. 45 bytes are 15 groups of three and
// become 60 characters, so padding can appear only in the last piece and the pieces join into one
// valid text; 88 characters are 22 whole groups of four. Decoding looks characters up in a table
// built at compile time. In both directions a piece shorter than asked for ends the loop.
constexpr qsizetype encodePieceSize = 45;
constexpr qsizetype decodePieceSize = 88;
constexpr qsizetype groupSize = 4;

constexpr char firstAccepted = '+';
constexpr char lastAccepted = 'z';
constexpr std::uint8_t notInAlphabet = 127;

// Alphabet values of the characters "+" to "z"; those of the range outside the alphabet, "="
// among them, count as 127.
constexpr std::array<std::uint8_t, lastAccepted - firstAccepted + 1> makeDecodeTable() {
    constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::array<std::uint8_t, lastAccepted - firstAccepted + 1> table{};
    table.fill(notInAlphabet);
    for (std::uint8_t value = 0; value < 64; ++value)
        table[static_cast<std::size_t>(alphabet[value] - firstAccepted)] = value;
    return table;
}

constexpr auto decodeTable = makeDecodeTable();

std::uint8_t alphabetValue(char character) {
    // Keeps the index within the table's 80 entries; a line break (10), for instance, lies below
    // "+" (43) and throws.
    if (character < firstAccepted || character > lastAccepted)
        throw Error(QStringLiteral("Invalid Base64 Character"));
    return decodeTable[static_cast<std::size_t>(character - firstAccepted)];
}

// Appends one to three bytes. "TWE=" has the values 19, 22 and 4: 19 << 2 | 22 >> 4 is 77 ("M"),
// 22 << 4 | 4 >> 2 is 353, cut to 97 ("a"), and the "=" ends the group.
void decodeGroup(const char* group, QByteArray& output) {
    std::array<std::uint8_t, groupSize> x{};
    for (qsizetype i = 0; i < groupSize; ++i)
        x[i] = alphabetValue(group[i]);
    output.append(static_cast<char>(x[0] << 2 | x[1] >> 4));
    if (group[2] == '=')
        return;
    output.append(static_cast<char>(x[1] << 4 | x[2] >> 2));
    if (group[3] == '=')
        return;
    output.append(static_cast<char>(x[2] << 6 | x[3]));
}

} // namespace

void Base64EncodeStream(MemoryStream& source, MemoryStream& destination) {
    std::array<char, encodePieceSize> piece{};
    qsizetype delivered = 0;
    do {
        delivered = source.read(piece.data(), encodePieceSize);
        destination.write(QByteArray::fromRawData(piece.data(), delivered).toBase64());
    } while (delivered == encodePieceSize);
}

void Base64DecodeStream(MemoryStream& source, MemoryStream& destination) {
    std::array<char, decodePieceSize> piece{};
    QByteArray output;
    qsizetype delivered = 0;
    do {
        delivered = source.read(piece.data(), decodePieceSize);
        for (qsizetype start = 0; start < delivered; start += groupSize) {
            // The encoder never ends on a broken group; reading past it would take stale bytes.
            if (delivered - start < groupSize)
                throw ECipherException();
            decodeGroup(piece.data() + start, output);
        }
    } while (delivered == decodePieceSize);
    // Written only once every group is decoded, so an exception leaves the destination as it was.
    destination.write(output);
}

} // namespace koravel
