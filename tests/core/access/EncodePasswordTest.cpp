// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/Error.h"
#include "core/access/CipherException.h"
#include "core/access/Crypt.h"
#include "tests/core/access/CheckCodes.h"
#include "tests/core/access/CountingKey.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::countingKey;

// Checks the text form of a password: its GBK bytes are enciphered as a stream and the result is
// written in Base64. Decoding here uses the counting key, the same one the tests encode with, so a
// round trip has to return the exact password. Fixed reference codes guard against a mistake that
// both directions share. The last test takes the two steps apart by their errors, since text can
// fail as Base64 or as an enciphered stream.
QString decode(const QString& code) {
    return CryptString(code, countingKey(), CryptDirection::Decode);
}

TEST(EncodePassword, GivesTheReferenceCodes) {
    for (const auto& check : test::checkCodes())
        EXPECT_EQ(EncodePassword(check.password, countingKey()), check.underCountingKey)
            << check.password.toStdString();
}

TEST(EncodePassword, BlankAndControlOnlyPasswordsGiveEmptyText) {
    // A null text, blanks, control characters and a mix of them: nothing here is above 32, and
    // such a password gives no code at all rather than the code of its blanks.
    for (const QString& password : {QString(), QStringLiteral(" "), QStringLiteral("   "),
                                    QStringLiteral("\t\r\n"), QStringLiteral(" \x01\x1F ")})
        EXPECT_TRUE(EncodePassword(password, countingKey()).isEmpty()) << password.toStdString();
    // The ideographic space is A1 A1 in GBK, above 32, so it is a password like any other.
    EXPECT_EQ(EncodePassword(QStringLiteral("\u3000"), countingKey()).size(), 12);
}

TEST(EncodePassword, CodeLengthFollowsPasswordLength) {
    // n bytes fill n / 8 + 1 blocks of 8, and Base64 turns each 3 bytes begun into 4 characters.
    // So 7 bytes make 8 and then 12 characters, 8 make 16 and then 24, and 31 make 32 and then 44.
    const struct {
        int shortest;
        int longest;
        qsizetype codeLength;
    } lengths[] = {{1, 7, 12}, {8, 15, 24}, {16, 23, 32}, {24, 31, 44}};
    for (const auto& range : lengths) {
        for (int n = range.shortest; n <= range.longest; ++n)
            EXPECT_EQ(EncodePassword(QString(n, QLatin1Char('x')), countingKey()).size(), range.codeLength)
                << n << " bytes";
    }
    // A Chinese character counts as its two GBK bytes.
    EXPECT_EQ(EncodePassword(QStringLiteral("藏品藏品"), countingKey()).size(), 24);
}

TEST(EncodePassword, BlanksAroundThePasswordAreEncodedAndDecodedBack) {
    // Blanks are dropped only when there is nothing else. Next to other characters they belong to
    // the password, so each padded form needs a code of its own.
    const QString bare = EncodePassword(QStringLiteral("abc"), countingKey());
    for (const QString& padded : {QStringLiteral(" abc"), QStringLiteral("abc "), QStringLiteral("\tabc"),
                                  QStringLiteral(" abc\n")}) {
        const QString code = EncodePassword(padded, countingKey());
        EXPECT_NE(code, bare) << padded.toStdString();
        EXPECT_EQ(decode(code), padded);
    }
}

TEST(EncodePassword, DecodingACodeGivesThePasswordBack) {
    // Lengths just below, on and just above one block, two full blocks, and Chinese mixed with
    // Latin, where characters of one and of two bytes follow each other.
    for (const QString& password :
         {QStringLiteral("a"), QStringLiteral("1234567"), QStringLiteral("12345678"),
          QStringLiteral("123456789"), QStringLiteral("藏品 collection 2024"), QStringLiteral("  青花瓷  "),
          QStringLiteral("0123456789abcdef")})
        EXPECT_EQ(decode(EncodePassword(password, countingKey())), password) << password.toStdString();
}

TEST(EncodePassword, AnotherKeyGivesOtherCodes) {
    // Key bytes 8 to 15 enter the key schedule twice each and cancel out; the first 8 count.
    for (std::size_t changed : {0, 3, 4, 7}) {
        // Each round starts from the counting key again and flips a single bit, so a different
        // code can come from that one byte only.
        PasswordKey::Bytes bytes = countingKey().bytes();
        bytes[changed] ^= 0x01;
        const PasswordKey otherKey(bytes);
        for (const QString& password :
             {QStringLiteral("abc"), QStringLiteral("12345678"), QStringLiteral("藏品")})
            EXPECT_NE(EncodePassword(password, otherKey), EncodePassword(password, countingKey()))
                << "key byte " << changed << ", " << password.toStdString();
    }
}

TEST(EncodePassword, RefusesCharactersOutsideGbk) {
    // Without the refusal every such character would be encoded as "?", and "?" would open the
    // program of a user whose password is an emoji.
    EXPECT_THROW(EncodePassword(QStringLiteral("a\U0001F600"), countingKey()), Error);
}

TEST(CryptString, DecodingRejectsTextThatNoEncodingGives) {
    // "!" and the blank lie below "+" and "{" above "z", so these fail as characters. "AAAAAA=="
    // is valid Base64 but gives 4 bytes, less than a block, and the empty text gives no final
    // block. The last case only lacks its "=", which counts as a cipher error although the fault
    // is in the Base64.
    const struct {
        QString text;
        QString message;
        bool cipherError;
    } cases[] = {
        {QStringLiteral("Hx7XaSNv4ok!"), QStringLiteral("Invalid Base64 Character"), false},
        {QStringLiteral("Hx7X{SNv4ok="), QStringLiteral("Invalid Base64 Character"), false},
        {QStringLiteral("Hx7X aSNv4ok="), QStringLiteral("Invalid Base64 Character"), false},
        {QStringLiteral("AAAAAA=="), QStringLiteral("Invalid file format"), true},
        {QString(), QStringLiteral("Invalid file format"), true},
        {QStringLiteral("Hx7XaSNv4ok"), QStringLiteral("Invalid file format"), true},
    };
    for (const auto& c : cases) {
        try {
            decode(c.text);
            ADD_FAILURE() << "no error for " << c.text.toStdString();
        } catch (const Error& error) {
            EXPECT_EQ(error.message(), c.message) << c.text.toStdString();
            // Both kinds arrive here as Error. The cast is made on a pointer, so a plain Error
            // gives null instead of throwing, and the result can be compared with the expected
            // kind.
            EXPECT_EQ(dynamic_cast<const ECipherException*>(&error) != nullptr, c.cipherError)
                << c.text.toStdString();
        }
    }
}

} // namespace
} // namespace koravel
