// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/ParallelGbk.h"

#include "core/text/GbkCodec.h"

#include <gtest/gtest.h>

#include <QString>

#include <random>

namespace koravel {
namespace {

// A long text cut into pieces for the threads converts exactly as it does whole, wherever the
// cuts fall: inside characters of two, three and four bytes, inside a reference's character.
TEST(ParallelGbkTest, ALongTextConvertsAsItDoesWhole) {
    const QByteArray words[] = {"<Coll Name=\"", "青花缠枝莲纹瓶", "€", "😀", "\"/>", "a", "ü", "𠀀"};
    for (const unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        QByteArray text;
        while (text.size() < 5 * 1024 * 1024)
            text += words[std::uniform_int_distribution<int>(0, 7)(random)];
        QByteArray gbk("left over from an earlier save");
        ParallelGbk::fromUtf8WithReferences(text, gbk);
        ASSERT_EQ(gbk, GbkCodec::fromUtf8WithReferences(text)) << "seed " << seed;
    }
}

TEST(ParallelGbkTest, AShortTextReplacesWhatTheBufferHeld) {
    QByteArray gbk("left over");
    ParallelGbk::fromUtf8WithReferences(QByteArray("瓷器"), gbk);
    EXPECT_EQ(gbk, GbkCodec::fromUtf8WithReferences(QByteArray("瓷器")));
}

} // namespace
} // namespace koravel
