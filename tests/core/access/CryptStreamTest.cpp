// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/access/CipherException.h"
#include "core/access/Crypt.h"
#include "tests/core/access/CountingKey.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::countingKey;

// Checks the enciphering of whole streams under the counting key, with both directions going
// through this one helper. The output is the framed input combined by exclusive or with bytes that
// do not depend on the input, and several tests build on that: they compare differences of
// outputs, or change one chosen byte of the plain frame by changing the enciphered one. The
// starting tables can be replaced to see which of them matter. The last tests cover refused input
// and where reading and writing begin.
QByteArray crypt(const QByteArray& input, CryptDirection direction,
                 const TCipherContext& initialTables = initialCipherTables()) {
    MemoryStream source(input);
    MemoryStream destination;
    CryptStream(source, destination, countingKey(), direction, initialTables);
    return destination.bytes();
}

QByteArray encipher(const QByteArray& input, const TCipherContext& initialTables = initialCipherTables()) {
    return crypt(input, CryptDirection::Encode, initialTables);
}

// The input as the enciphered stream frames it: its bytes, zeros up to the end of the block
// after its last whole block, and there in byte 7 the count of bytes past the whole blocks.
QByteArray framed(const QByteArray& input) {
    QByteArray frame = input;
    // For 11 bytes the frame is (11 / 8 + 1) * 8 = 16 long and ends in 3. For 8 bytes it is 16 as
    // well and ends in 0, so a whole block still gets a final one after it.
    frame.resize((input.size() / 8 + 1) * 8, '\0');
    frame[frame.size() - 1] = static_cast<char>(input.size() % 8);
    return frame;
}

QByteArray exclusiveOr(const QByteArray& a, const QByteArray& b) {
    // The result is as long as `a`, so `b` must not be shorter.
    QByteArray result(a.size(), '\0');
    for (qsizetype i = 0; i < a.size(); ++i)
        result[i] = static_cast<char>(a[i] ^ b.at(i));
    return result;
}

TEST(CryptStream, EnciphersEveryInputLengthIntoWholeBlocksAndBack) {
    QByteArray input;
    for (int n = 0; n <= 33; ++n) {
        const QByteArray enciphered = encipher(input);
        // 0 to 7 bytes give 8, 8 to 15 give 16, and 33 give 40. The input grows at the end of the
        // loop, so here it holds exactly n bytes.
        EXPECT_EQ(enciphered.size(), 8 * (n / 8 + 1)) << n;
        EXPECT_EQ(crypt(enciphered, CryptDirection::Decode), input) << n;
        input.append(static_cast<char>(0xA0 + n));
    }
}

TEST(CryptStream, EncipheringIsPositionwise) {
    // Same length, one byte apart: in a whole block, in the final block, in a Chinese character.
    const struct {
        QByteArray a;
        QByteArray b;
    } pairs[] = {
        {"abcdefghijk", "abXdefghijk"},
        {"abcdefghijk", "abcdefghiJk"},
        {"12345678", "12345679"},
        {"\xB2\xD8\xC6\xB7", "\xB2\xD8\xC6\xB8"},
    };
    for (const auto& pair : pairs) {
        // Bytes that are the same in both outputs cancel out. For the first pair only byte 2 is
        // left, with "c" ^ "X" = 0x63 ^ 0x58 = 0x3B, and all others are 0.
        const QByteArray difference = exclusiveOr(encipher(pair.a), encipher(pair.b));
        EXPECT_EQ(difference, exclusiveOr(framed(pair.a), framed(pair.b))) << pair.a.toStdString();
    }
}

TEST(CryptStream, InitialSBoxValuesDoNotReachTheOutput) {
    TCipherContext otherSBoxes = initialCipherTables();
    // Start of a simple number sequence that overwrites each S entry; the same values come on each
    // run, so a failure can be repeated.
    std::uint32_t value = 0x12345678;
    for (auto& box : otherSBoxes.S) {
        for (auto& entry : box)
            entry = value = value * 1664525u + 1013904223u;
    }
    // Also shows that the tables given are the ones used.
    TCipherContext otherPArray = initialCipherTables();
    // The factor i + 1 is never 0, so no entry of P keeps its value.
    for (std::size_t i = 0; i < otherPArray.P.size(); ++i)
        otherPArray.P[i] ^= 0x01010101u * std::uint32_t(i + 1);

    for (const QByteArray& input : {QByteArray(), QByteArray("abc"), QByteArray("12345678"),
                                    QByteArray("\xB2\xD8\xC6\xB7 a longer password")}) {
        EXPECT_EQ(encipher(input, otherSBoxes), encipher(input)) << input.toStdString();
        EXPECT_NE(encipher(input, otherPArray), encipher(input)) << input.toStdString();
    }
}

TEST(CryptStream, DecipheringRejectsAStreamWithoutAValidFinalBlockAndWritesNothing) {
    // "abc" fills one block with the count 3 in byte 7. Changing the enciphered byte by 3 ^ 8
    // changes the plain one alike, from 3 to 8, and a count can be 7 at most.
    QByteArray countTooLarge = encipher("abc");
    countTooLarge[7] = static_cast<char>(countTooLarge[7] ^ 3 ^ 8);
    QByteArray truncated = encipher("some enciphered text");
    // 20 characters encipher to 24 bytes; chopping all but 5 leaves less than a block.
    truncated.chop(truncated.size() - 5);

    for (const QByteArray& input : {QByteArray(), QByteArray("1234567"), truncated, countTooLarge}) {
        MemoryStream source(input);
        // Filled beforehand, so the check shows that a refused stream neither adds to the
        // destination nor empties it.
        MemoryStream destination(QByteArray("kept"));
        EXPECT_THROW(CryptStream(source, destination, countingKey(), CryptDirection::Decode),
                     ECipherException);
        EXPECT_EQ(destination.bytes(), QByteArray("kept"));
    }
}

TEST(CryptStream, WorksFromTheSourcePositionAndAppendsToTheDestination) {
    MemoryStream source(QByteArray("skip|abc"));
    // Skips the five bytes of "skip|", so only "abc" may be enciphered. Were the position ignored,
    // the result would be two blocks instead of one.
    source.setPosition(5);
    MemoryStream destination(QByteArray("head"));
    CryptStream(source, destination, countingKey(), CryptDirection::Encode);
    EXPECT_EQ(destination.bytes(), QByteArray("head") + encipher("abc"));
}

} // namespace
} // namespace koravel
