// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/access/PasswordKey.h"
#include "core/Error.h"
#include "core/access/Crypt.h"
#include "tests/core/access/CheckCodes.h"
#include "tests/core/access/CountingKey.h"
#include "tests/support/core/TempFolder.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace koravel {
namespace {

using test::countingKey;
using test::TempFolder;

// Checks how PasswordKey turns a file of hex digits into a key and how it reports a file it can't
// use. The file tests each write or leave out a koravel.key in their own TempFolder, then compare
// the parsed bytes with countingKey or look for phrases in the text that readError takes from the
// thrown Error. The last test reads the key in the application's directory instead, so that file
// has to be in place before the run.
QString readError(const QString& path) {
    try {
        PasswordKey::fromFile(path);
    } catch (const Error& error) {
        return error.message();
    }
    // A file that is accepted gives a null string, which holds none of the expected phrases, so
    // the contains checks fail for it.
    return QString();
}

TEST(PasswordKey, ReadsThirtyTwoHexDigitsWithBlanksAndALineBreakAround) {
    TempFolder folder;
    for (const QByteArray& content :
         {QByteArray("000102030405060708090a0b0c0d0e0f"), QByteArray("000102030405060708090a0b0c0d0e0f\n"),
          QByteArray("000102030405060708090A0B0C0D0E0F\r\n"),
          QByteArray("  000102030405060708090a0b0c0d0e0f \t\n"),
          QByteArray("\n000102030405060708090a0b0c0d0e0f")}) {
        folder.write(QStringLiteral("koravel.key"), content);
        EXPECT_EQ(PasswordKey::fromFile(folder.file(QStringLiteral("koravel.key"))).bytes(),
                  countingKey().bytes())
            << content.toStdString();
    }
}

TEST(PasswordKey, AMissingFileIsReportedWithItsPath) {
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("koravel.key"));
    const QString message = readError(path);
    EXPECT_TRUE(message.contains(QStringLiteral("找不到密码密钥文件"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path))) << message.toStdString();
}

TEST(PasswordKey, AMalformedFileIsReportedAsDamaged) {
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("koravel.key"));
    // In order: nothing, blanks alone, 31 digits, 33 digits, a letter past f, a blank between
    // digits, a 0x prefix, two keys, and a valid key behind 5000 blanks. The last shows that the
    // blanks allowed around a key have a limit.
    for (const QByteArray& content :
         {QByteArray(), QByteArray(" \n"), QByteArray("000102030405060708090a0b0c0d0e0"),
          QByteArray("000102030405060708090a0b0c0d0e0f0"), QByteArray("000102030405060708090a0b0c0d0e0g"),
          QByteArray("00010203 0405060708090a0b0c0d0e0f"), QByteArray("0x000102030405060708090a0b0c0d0e0f"),
          QByteArray("000102030405060708090a0b0c0d0e0f\n000102030405060708090a0b0c0d0e0f"),
          QByteArray(QByteArray(5000, ' ') + "000102030405060708090a0b0c0d0e0f")}) {
        folder.write(QStringLiteral("koravel.key"), content);
        const QString message = readError(path);
        EXPECT_TRUE(message.contains(QStringLiteral("已损坏"))) << content.left(80).toStdString();
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path))) << message.toStdString();
    }
}

TEST(PasswordKey, EncodePasswordUsesTheKeyBesideTheProgram) {
    const QString path = PasswordKey::besideProgramPath();
    EXPECT_EQ(path, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("koravel.key")));
    const PasswordKey installed = PasswordKey::fromFile(path);
    // If both keys were the same, the codes below could not show which of them EncodePassword had
    // used.
    ASSERT_NE(installed.bytes(), countingKey().bytes());
    for (const auto& check : test::checkCodes()) {
        EXPECT_EQ(EncodePassword(check.password), check.underShippedKey) << check.password.toStdString();
        EXPECT_EQ(EncodePassword(check.password, installed), check.underShippedKey);
    }
}

} // namespace
} // namespace koravel
