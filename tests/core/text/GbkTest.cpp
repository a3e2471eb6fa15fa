// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/Gbk.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

TEST(Gbk, EncodesAndDecodesChineseAsCodePage936) {
    const QString text = QStringLiteral("藏品A");
    const QByteArray bytes = Gbk::encode(text);
    EXPECT_EQ(bytes, QByteArray("\xB2\xD8\xC6\xB7"
                                "A"));
    EXPECT_EQ(Gbk::decode(bytes), text);
    EXPECT_TRUE(Gbk::canEncode(text));
}

TEST(Gbk, CharactersOutsideGbkAreReportedAndReplaced) {
    const QString emoji = QStringLiteral("a\U0001F600b");
    EXPECT_FALSE(Gbk::canEncode(emoji));
    EXPECT_EQ(Gbk::encode(emoji), QByteArray("a?b"));
    // 镕 lies outside GB2312 but inside GBK.
    EXPECT_TRUE(Gbk::canEncode(QStringLiteral("镕")));
}

// The system's converter drops tag characters without a word: a password holding one would
// lose it, and the loss would go unnoticed.
TEST(Gbk, TagCharactersAreNotEncodable) {
    const QString tagged = QStringLiteral("x\U000E0041y");
    EXPECT_FALSE(Gbk::canEncode(tagged));
    EXPECT_EQ(Gbk::encode(tagged), QByteArray("x?y"));
}

TEST(Gbk, InvalidBytesDecodeToReplacementCharacter) {
    EXPECT_EQ(Gbk::decode(QByteArray("a\xFF"
                                     "b")),
              QStringLiteral("a\uFFFDb"));
}

} // namespace
} // namespace koravel
