// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/GbkCodec.h"
#include "tests/core/text/IconvReference.h"

#include <QString>

#include <gtest/gtest.h>

#include <random>

namespace koravel {
namespace {

std::string failureText(qsizetype failedAt) {
    return failedAt < 0 ? std::string("no failure") : "failing at " + std::to_string(failedAt);
}

// Both decodings of `gbk` against iconv's; false once the log has shown enough differences.
bool decodesAsIconv(IconvReference& iconv, const QByteArray& gbk, DifferenceLog& log) {
    const GbkCodec::Decoded decoded = GbkCodec::toUtf8(gbk);
    const GbkCodec::Decoded expected = iconv.toUtf8(gbk);
    if (decoded.utf8 != expected.utf8 || decoded.failedAt != expected.failedAt)
        return log.add(hexOf(gbk) + " reads as " + hexOf(decoded.utf8) + ", " +
                       failureText(decoded.failedAt) + "; iconv " + hexOf(expected.utf8) + ", " +
                       failureText(expected.failedAt));
    const QByteArray replaced = GbkCodec::toUtf8Replacing(gbk);
    const QByteArray expectedReplaced = iconv.toUtf8Replacing(gbk);
    if (replaced != expectedReplaced)
        return log.add(hexOf(gbk) + " reads, replacing, as " + hexOf(replaced) + "; iconv " +
                       hexOf(expectedReplaced));
    return true;
}

TEST(GbkDecoding, EveryByteAndEveryPairReadAsIconvReadsThem) {
    // Around each: nothing (so a lead byte is cut off by the end), ASCII, a lead byte cut off by
    // the end, a whole pair before and after.
    const std::pair<QByteArray, QByteArray> contexts[] = {
        {"", ""}, {"a", "z"}, {"", "\x81"}, {"\xB2\xD8", "\x81\x40"}};
    IconvReference iconv;
    DifferenceLog log;
    for (const auto& [before, after] : contexts) {
        for (int first = 0; first < 0x100; ++first) {
            const QByteArray lead(1, static_cast<char>(first));
            if (!decodesAsIconv(iconv, before + lead + after, log))
                return;
            for (int second = 0; first >= 0x80 && second < 0x100; ++second)
                if (!decodesAsIconv(iconv, before + lead + static_cast<char>(second) + after, log))
                    return;
        }
    }
}

TEST(GbkDecoding, AsciiOfEveryLengthAroundAPairReadsAsIconvReadsIt) {
    // The ASCII copy goes a word at a time: every length around every kind of byte meets every
    // alignment and every end of a word.
    const QByteArray middles[] = {"\xB2\xD8", "\x80", "\xFF", "\x81", "\x81\x7F", "\xB2\xD8\xC6\xB7"};
    IconvReference iconv;
    DifferenceLog log;
    for (const QByteArray& middle : middles)
        for (int before = 0; before < 18; ++before)
            for (int after = 0; after < 18; ++after)
                if (!decodesAsIconv(iconv, QByteArray(before, 'a') + middle + QByteArray(after, 'z'), log))
                    return;
}

// A GBK text of `pieces` runs of ASCII of random length, each followed by a random pair, or the
// single byte 0x80 or 0xFF; with `validOnly`, only what iconv reads as GBK.
QByteArray randomGbk(std::mt19937& random, IconvReference& iconv, int pieces, bool validOnly) {
    std::uniform_int_distribution<int> lead(0x81, 0xFE);
    std::uniform_int_distribution<int> anyByte(0x00, 0xFF);
    std::uniform_int_distribution<int> kind(0, 9);
    QByteArray text;
    for (int piece = 0; piece < pieces; ++piece) {
        appendAsciiRun(random, text);
        const int chosen = kind(random);
        if (chosen == 0) {
            text.append('\x80');
        } else if (chosen == 1 && !validOnly) {
            text.append('\xFF');
        } else {
            QByteArray pair;
            do {
                pair = QByteArray(1, static_cast<char>(lead(random))) + static_cast<char>(anyByte(random));
            } while (validOnly && iconv.toUtf8(pair).failedAt >= 0);
            text.append(pair);
        }
    }
    return text;
}

TEST(GbkDecoding, MixedTextReadsAsIconvReadsIt) {
    IconvReference iconv;
    DifferenceLog log;
    std::mt19937 random(936);
    for (int round = 0; round < 200; ++round) {
        const QByteArray text = randomGbk(random, iconv, 300, round % 2 == 0);
        if (!decodesAsIconv(iconv, text, log))
            return;
    }
}

TEST(GbkDecoding, AViewEndsWhereItEndsThoughTheBytesGoOn) {
    // Cut anywhere, also between a lead byte and its trail byte, a view converts as a copy of its
    // bytes alone would.
    const QByteArray text("a\xB2\xD8\x80\xC6\xB7");
    for (qsizetype cut = 0; cut <= text.size(); ++cut) {
        const QByteArrayView view = QByteArrayView(text).first(cut);
        const QByteArray copy = view.toByteArray();
        EXPECT_EQ(GbkCodec::toUtf8(view).utf8, GbkCodec::toUtf8(copy).utf8) << cut;
        EXPECT_EQ(GbkCodec::toUtf8(view).failedAt, GbkCodec::toUtf8(copy).failedAt) << cut;
        EXPECT_EQ(GbkCodec::toUtf8Replacing(view), GbkCodec::toUtf8Replacing(copy)) << cut;
    }
}

TEST(GbkDecoding, InvalidBytesStopTheReadingOrBecomeReplacementCharacters) {
    struct Case {
        QByteArray gbk;
        QString replaced;
        qsizetype failedAt;
    };
    const Case cases[] = {
        {"", QString(), -1},
        {"\xB2\xD8\xC6\xB7"
         "A",
         QStringLiteral("藏品A"), -1},
        {"\x80", QStringLiteral("€"), -1},
        {"a\xFF"
         "b",
         QStringLiteral("a\uFFFDb"), 1},
        // The byte after a lead byte that makes no pair with it is read afresh.
        {"\x81 ", QStringLiteral("\uFFFD "), 0},
        {"\xFF\xB2\xD8", QStringLiteral("\uFFFD藏"), 0},
        // A lead byte cut off by the end.
        {"x\xB2", QStringLiteral("x\uFFFD"), 1},
    };
    for (const Case& c : cases) {
        const GbkCodec::Decoded decoded = GbkCodec::toUtf8(c.gbk);
        EXPECT_EQ(decoded.failedAt, c.failedAt) << hexOf(c.gbk);
        EXPECT_EQ(decoded.utf8, c.failedAt < 0 ? c.replaced.toUtf8() : QByteArray()) << hexOf(c.gbk);
        EXPECT_EQ(GbkCodec::toUtf8Replacing(c.gbk), c.replaced.toUtf8()) << hexOf(c.gbk);
    }
}

TEST(GbkDecoding, TextThatGrowsBeyondTheReservedRoomIsWhole) {
    // One byte becomes three: the euro sign, and U+FFFD for a byte that is no GBK.
    IconvReference iconv;
    DifferenceLog log;
    for (const char byte : {'\x80', '\xFF'}) {
        const QByteArray text = QByteArray(100000, byte) + "end";
        EXPECT_EQ(GbkCodec::toUtf8Replacing(text).size(), 300003);
        decodesAsIconv(iconv, text, log);
    }
}

} // namespace
} // namespace koravel
