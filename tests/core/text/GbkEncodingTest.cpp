// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/GbkCodec.h"
#include "tests/core/text/IconvReference.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <random>

namespace koravel {
namespace {

bool isSurrogate(char32_t codePoint) {
    return codePoint >= 0xD800 && codePoint <= 0xDFFF;
}

// Both encodings of `utf8` against what is expected of them; false once the log has shown enough
// differences.
bool encodesAs(const QByteArray& utf8, const QByteArray& expected, const GbkCodec::Encoded& expectedPlain,
               DifferenceLog& log) {
    const QByteArray written = GbkCodec::fromUtf8WithReferences(utf8);
    if (written != expected)
        return log.add(hexOf(utf8) + " writes as " + hexOf(written) + "; iconv " + hexOf(expected));
    const GbkCodec::Encoded plain = GbkCodec::fromUtf8Replacing(utf8);
    if (plain.gbk != expectedPlain.gbk || plain.lossless != expectedPlain.lossless)
        return log.add(hexOf(utf8) + " writes, replacing, as " + hexOf(plain.gbk) +
                       (plain.lossless ? " lossless" : " lossy") + "; iconv " + hexOf(expectedPlain.gbk) +
                       (expectedPlain.lossless ? " lossless" : " lossy"));
    return true;
}

// iconv drops the tag characters (U+E0000..U+E007F) without a word, where the codec keeps them
// as characters GBK lacks: TagCharactersAreKeptAsReferences covers them.
bool isTagCharacter(const QByteArray& utf8) {
    const QList<uint> codePoints = QString::fromUtf8(utf8).toUcs4();
    return codePoints.size() == 1 && codePoints[0] >= 0xE0000 && codePoints[0] <= 0xE007F;
}

bool encodesAsIconv(IconvReference& iconv, const QByteArray& utf8, DifferenceLog& log) {
    if (isTagCharacter(utf8))
        return true;
    return encodesAs(utf8, iconv.fromUtf8WithReferences(utf8), iconv.fromUtf8Replacing(utf8), log);
}

TEST(GbkEncoding, EveryCharacterWritesAsIconvWritesIt) {
    IconvReference iconv;
    DifferenceLog log;
    for (char32_t codePoint = 0; codePoint < 0x110000; ++codePoint) {
        if (isSurrogate(codePoint))
            continue;
        const QByteArray utf8 = utf8Of(codePoint);
        const bool same = isTagCharacter(utf8)
                              ? encodesAs(utf8, characterReference(codePoint), {"?", false}, log)
                              : encodesAsIconv(iconv, utf8, log);
        if (!same)
            return;
    }
}

TEST(GbkEncoding, BytesThatAreNotUtf8AreWrittenAsIconvWritesThem) {
    // Every byte that cannot start ASCII with every second byte, each alone, before ASCII and
    // before the end; the leads of longer sequences with further bytes at the edges of the
    // continuation range and outside it.
    const char further[] = {'\x41', '\x7F', '\x80', '\x8F', '\x90', '\x9F', '\xA0', '\xBF', '\xC0', '\xFF'};
    const char last[] = {'\x41', '\x80', '\xBF', '\xC0'};
    IconvReference iconv;
    DifferenceLog log;
    for (int first = 0x80; first < 0x100; ++first) {
        const QByteArray lead(1, static_cast<char>(first));
        for (int second = -1; second < 0x100; ++second) {
            const QByteArray start = second < 0 ? lead : lead + static_cast<char>(second);
            if (!encodesAsIconv(iconv, start, log) || !encodesAsIconv(iconv, start + 'z', log))
                return;
            for (const char third : further) {
                if (second < 0 || first < 0xE0)
                    break;
                if (!encodesAsIconv(iconv, start + third, log) ||
                    !encodesAsIconv(iconv, start + third + 'z', log))
                    return;
                for (const char fourth : last)
                    if (first >= 0xF0 && !encodesAsIconv(iconv, start + third + fourth, log))
                        return;
            }
        }
    }
}

TEST(GbkEncoding, AsciiOfEveryLengthAroundACharacterWritesAsIconvWritesIt) {
    const QByteArray middles[] = {QStringLiteral("藏").toUtf8(),
                                  QStringLiteral("😀").toUtf8(),
                                  QStringLiteral("€").toUtf8(),
                                  QStringLiteral("é").toUtf8(),
                                  "\xFF",
                                  "\xE4\xB8"};
    IconvReference iconv;
    DifferenceLog log;
    for (const QByteArray& middle : middles)
        for (int before = 0; before < 18; ++before)
            for (int after = 0; after < 18; ++after)
                if (!encodesAsIconv(iconv, QByteArray(before, 'a') + middle + QByteArray(after, 'z'), log))
                    return;
}

// A UTF-8 text of `pieces` runs of ASCII of random length, each followed by a Chinese character,
// another character of the BMP or beyond it, a byte that starts nothing, or a sequence cut short.
QByteArray randomUtf8(std::mt19937& random, int pieces) {
    std::uniform_int_distribution<char32_t> chinese(0x4E00, 0x9FFF);
    std::uniform_int_distribution<char32_t> basic(0x80, 0xFFFF);
    std::uniform_int_distribution<char32_t> beyond(0x10000, 0x10FFFF);
    std::uniform_int_distribution<int> highByte(0x80, 0xFF);
    std::uniform_int_distribution<int> kind(0, 9);
    QByteArray text;
    for (int piece = 0; piece < pieces; ++piece) {
        appendAsciiRun(random, text);
        const int chosen = kind(random);
        if (chosen == 0) {
            text.append(static_cast<char>(highByte(random)));
        } else if (chosen == 1) {
            text.append(utf8Of(chinese(random)).left(2));
        } else if (chosen == 2) {
            // The tag characters are left out: iconv drops them, which another test covers.
            const char32_t codePoint = beyond(random);
            text.append(utf8Of(codePoint >= 0xE0000 && codePoint <= 0xE007F ? U'\U0001F600' : codePoint));
        } else if (chosen == 3) {
            const char32_t codePoint = basic(random);
            text.append(utf8Of(isSurrogate(codePoint) ? U'\u00E9' : codePoint));
        } else {
            text.append(utf8Of(chinese(random)));
        }
    }
    return text;
}

TEST(GbkEncoding, MixedTextWritesAsIconvWritesIt) {
    IconvReference iconv;
    DifferenceLog log;
    std::mt19937 random(936);
    for (int round = 0; round < 200; ++round)
        if (!encodesAsIconv(iconv, randomUtf8(random, 300), log))
            return;
}

TEST(GbkEncoding, AViewEndsWhereItEndsThoughTheBytesGoOn) {
    // Cut anywhere, also inside a character, a view converts as a copy of its bytes alone would.
    const QByteArray text = QStringLiteral("a藏é😀€").toUtf8() + "\xC1\x81";
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
        const QByteArrayView view = QByteArrayView(text).first(cut);
        const QByteArray copy = view.toByteArray();
        EXPECT_EQ(GbkCodec::fromUtf8WithReferences(view), GbkCodec::fromUtf8WithReferences(copy)) << cut;
        EXPECT_EQ(GbkCodec::fromUtf8Replacing(view).gbk, GbkCodec::fromUtf8Replacing(copy).gbk) << cut;
    }
}

TEST(GbkEncoding, WhatGbkLacksBecomesAReferenceOrAQuestionMark) {
    struct Case {
        QByteArray utf8;
        QByteArray written;
        QByteArray plain;
    };
    const Case cases[] = {
        {"", "", ""},
        {QStringLiteral("藏品A").toUtf8(),
         "\xB2\xD8\xC6\xB7"
         "A",
         "\xB2\xD8\xC6\xB7"
         "A"},
        {QStringLiteral("€").toUtf8(), "\x80", "\x80"},
        {QStringLiteral("镕\U0001F600𠀀㐀x").toUtf8(), "\xE9\x46&#x1F600;&#x20000;&#x3400;x", "\xE9\x46???x"},
        // Bytes that are not UTF-8 are read as loosely as their lead byte allows.
        {"\xC1\x81", "&#x41;", "?"},
        {"\xED\xA0\x80", "&#xD800;", "?"},
        {"\xF4\x90\x80\x80", "&#x110000;", "?"},
        {"\xE4\xB8", "&#xFFFD;&#xFFFD;", "?"},
        {"\xF8\x88", "&#xFFFD;&#xFFFD;", "?"},
        {"\xE4\xB8"
         "a",
         "&#xFFFD;&#xFFFD;a", "?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GbkCodec::fromUtf8WithReferences(c.utf8), c.written) << hexOf(c.utf8);
        const GbkCodec::Encoded plain = GbkCodec::fromUtf8Replacing(c.utf8);
        EXPECT_EQ(plain.gbk, c.plain) << hexOf(c.utf8);
        EXPECT_EQ(plain.lossless, c.plain == c.written) << hexOf(c.utf8);
    }
}

TEST(GbkEncoding, TagCharactersAreKeptAsReferences) {
    // The flag of England: a black flag, the tag letters "gbeng" and the cancel tag.
    const QByteArray flag =
        QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F").toUtf8();
    EXPECT_EQ(GbkCodec::fromUtf8WithReferences(flag),
              QByteArray("&#x1F3F4;&#xE0067;&#xE0062;&#xE0065;&#xE006E;&#xE0067;&#xE007F;"));
    const GbkCodec::Encoded plain = GbkCodec::fromUtf8Replacing(flag);
    EXPECT_EQ(plain.gbk, QByteArray("???????"));
    EXPECT_FALSE(plain.lossless);
}

TEST(GbkEncoding, TextThatGrowsBeyondTheReservedRoomIsWhole) {
    // A reference is longer than what it stands for: nine bytes for four, eight for one. (iconv
    // takes long over each character it refuses, so the texts are kept short.)
    IconvReference iconv;
    DifferenceLog log;
    const QByteArray emoji = QStringLiteral("\U0001F600").toUtf8().repeated(10000) + "end";
    EXPECT_EQ(GbkCodec::fromUtf8WithReferences(emoji).size(), 90003);
    encodesAsIconv(iconv, emoji, log);
    const QByteArray invalid = QByteArray(10000, '\xFF') + "end";
    EXPECT_EQ(GbkCodec::fromUtf8WithReferences(invalid).size(), 80003);
    encodesAsIconv(iconv, invalid, log);
}

} // namespace
} // namespace koravel
