// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/Error.h"
#include "core/access/CipherException.h"
#include "core/access/Crypt.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

// Checks Base64 coding between streams, through two helpers that run one direction each from a
// filled MemoryStream into an empty one. Known vectors and Qt's own encoder give the expected
// text, so the two directions are not merely tested against each other. The later tests feed bad
// text and tell two failures apart: a character out of range gives a plain Error, a broken last
// group an ECipherException.
QByteArray encode(const QByteArray& bytes) {
    MemoryStream source(bytes);
    MemoryStream destination;
    Base64EncodeStream(source, destination);
    return destination.bytes();
}

QByteArray decode(const QByteArray& text) {
    MemoryStream source(text);
    MemoryStream destination;
    Base64DecodeStream(source, destination);
    return destination.bytes();
}

// The values run 11, 48, 85 and so on, modulo 256. As 37 is odd, none repeats within 256 bytes, so
// a piece lost, doubled or swapped shows up.
QByteArray sampleBytes(int count) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(static_cast<char>(i * 37 + 11));
    return bytes;
}

TEST(Base64Stream, GivesTheStandardTestVectorsBothWays) {
    // Lengths 0 to 6 pass twice through each remainder by 3: one byte over gives "==", two give
    // "=", none gives no padding.
    const struct {
        QByteArray bytes;
        QByteArray text;
    } vectors[] = {{"", ""},
                   {"f", "Zg=="},
                   {"fo", "Zm8="},
                   {"foo", "Zm9v"},
                   {"foob", "Zm9vYg=="},
                   {"fooba", "Zm9vYmE="},
                   {"foobar", "Zm9vYmFy"}};
    for (const auto& v : vectors) {
        EXPECT_EQ(encode(v.bytes), v.text);
        EXPECT_EQ(decode(v.text), v.bytes);
    }
}

TEST(Base64Stream, JoinsItsPiecesSeamlessly) {
    // Encoding reads 45 bytes at a time and decoding 88 characters; these lengths end on, just
    // before and just after piece boundaries on both sides.
    for (int n = 0; n <= 200; ++n) {
        // 45 bytes make 60 characters and 88 characters make 66 bytes, so full pieces hold whole
        // groups and padding can only arise at the very end.
        const QByteArray bytes = sampleBytes(n);
        const QByteArray text = encode(bytes);
        EXPECT_EQ(text, bytes.toBase64()) << n;
        EXPECT_EQ(decode(text), bytes) << n;
    }
}

TEST(Base64Stream, CharactersInsideTheRangeButOutsideTheAlphabetCountAs127) {
    // "A" is 0 and "@" counts as 127, so the first byte is (0 << 2) | (127 >> 4) = 7.
    EXPECT_EQ(decode("A@=="), QByteArray("\x07"));
    EXPECT_EQ(decode("@@@@"), QByteArray("\xFF\xFF\xFF"));
}

TEST(Base64Stream, RejectsCharactersOutsidePlusToZAndWritesNothing) {
    // 90 bytes make 120 characters, so position 100 falls into the second piece, which starts at
    // 88.
    const QByteArray valid = sampleBytes(90).toBase64();
    // "*" comes right before "+" and "{" right after "z", the two ends of the accepted range.
    for (char bad : {' ', '\n', '*', '{', '~', '\x80'}) {
        // One bad character at the start, and one in the second piece of 88 characters.
        for (qsizetype at : {qsizetype(0), qsizetype(100)}) {
            QByteArray text = valid;
            text[at] = bad;
            MemoryStream source(text);
            MemoryStream destination;
            // ECipherException derives from Error, so it has to be caught first or it would pass
            // for the expected one.
            try {
                Base64DecodeStream(source, destination);
                ADD_FAILURE() << "no error for character " << int(bad) << " at " << at;
            } catch (const ECipherException&) {
                ADD_FAILURE() << "cipher error for character " << int(bad);
            } catch (const Error& error) {
                EXPECT_EQ(error.message(), QStringLiteral("Invalid Base64 Character"));
            }
            // With the fault at 100, the first piece was good for 66 bytes, and even those must
            // not have been written.
            EXPECT_TRUE(destination.bytes().isEmpty());
        }
    }
}

TEST(Base64Stream, RejectsABrokenLastGroup) {
    // A single character over, one "=" too few, and a full piece of 88 characters followed by a
    // group without padding.
    for (const QByteArray& text :
         {QByteArray("Zm9vY"), QByteArray("Zm9vYg="), QByteArray(sampleBytes(66).toBase64() + "Zg")})
        EXPECT_THROW(decode(text), ECipherException) << text.toStdString();
}

} // namespace
} // namespace koravel
