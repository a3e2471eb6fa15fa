// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/XmlEncoding.h"

#include <gtest/gtest.h>

namespace koravel {
namespace {

using Charset = XmlEncoding::Charset;

// The name comes back exactly as written, in its own case, and is empty when there is no
// declaration. A byte order mark may stand before the declaration, but a space may not.
TEST(XmlEncoding, FindsTheEncodingNamedByTheDeclaration) {
    struct Case {
        QByteArray source;
        QByteArray encoding;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"gb2312\"?><a/>", "gb2312"},
        {"<?xml version='1.0' encoding='GBK' standalone='yes'?><a/>", "GBK"},
        {"<?xml\n  version = \"1.0\"\tencoding =  \"cp936\" ?><a/>", "cp936"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>", "utf-8"},
        {"<?xml version=\"1.0\"?><a encoding=\"gbk\"/>", ""},
        {"<a/>", ""},
        {"", ""},
        // Not a declaration: a processing instruction whose target merely starts with "xml".
        {"<?xml-stylesheet encoding=\"gbk\"?><a/>", ""},
        // A declaration that does not appear first is not one.
        {" <?xml version=\"1.0\" encoding=\"gbk\"?><a/>", ""},
        // Unterminated: left to the parser to reject.
        {"<?xml version=\"1.0\" encoding=\"gbk", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XmlEncoding::declaredEncoding(c.source).name, c.encoding) << c.source.constData();
}

// An empty name means UTF-8. Since declaredEncoding() gives an empty name for a file without a
// declaration, such a file is read as UTF-8. Names outside the table, gb18030 among them, give no
// charset at all.
TEST(XmlEncoding, CodePage936HasThreeNamesInAnyCase) {
    const std::pair<QByteArray, std::optional<Charset>> cases[] = {
        {"gb2312", Charset::Gbk}, {"GB2312", Charset::Gbk},  {"gbk", Charset::Gbk},
        {"Gbk", Charset::Gbk},    {"CP936", Charset::Gbk},   {"utf-8", Charset::Utf8},
        {"UTF-8", Charset::Utf8}, {"", Charset::Utf8},       {"iso-8859-1", std::nullopt},
        {"utf-16", std::nullopt}, {"gb18030", std::nullopt},
    };
    for (const auto& [name, charset] : cases)
        EXPECT_EQ(XmlEncoding::charsetNamed(name), charset) << name.constData();
}

TEST(XmlEncoding, GbkConvertsBothWaysAndStopsAtTheFirstBadByte) {
    const QByteArray gbk("<a n=\"\xB2\xD8\xC6\xB7\"/>");
    const XmlEncoding::Converted converted = XmlEncoding::toUtf8(gbk, Charset::Gbk);
    // Minus one means that everything was converted; otherwise failedAt is the offset of the first
    // bad byte.
    EXPECT_EQ(converted.failedAt, -1);
    EXPECT_EQ(converted.text, QStringLiteral("<a n=\"藏品\"/>").toUtf8());
    EXPECT_EQ(XmlEncoding::fromUtf8(converted.text, Charset::Gbk), gbk);

    // Offsets count bytes from zero, line breaks included: a, b and the line feed take 0 to 2, so
    // the first bad byte is 3.
    EXPECT_EQ(XmlEncoding::toUtf8(QByteArray("ab\n\xFF\xFF"), Charset::Gbk).failedAt, 3);
    // A character cut off by the end of the input fails at its first byte.
    EXPECT_EQ(XmlEncoding::toUtf8(QByteArray("ab\xC3"), Charset::Utf8).failedAt, 2);
    // The two bytes of é take offsets 1 and 2, so the bad byte is at 3, although it is only the
    // third character.
    EXPECT_EQ(XmlEncoding::toUtf8(QByteArray("a\xC3\xA9\xFE"), Charset::Utf8).failedAt, 3);
}

TEST(XmlEncoding, CharactersGbkLacksBecomeCharacterReferences) {
    const QByteArray utf8 = QStringLiteral("镕\U0001F600𠀀㐀x").toUtf8();
    // 镕 is in GBK though not in GB2312, and its second byte is also the ASCII letter F, so bytes
    // cannot be judged one at a time. Characters beyond U+FFFF become one reference for the whole
    // code point, not one for each surrogate.
    EXPECT_EQ(XmlEncoding::fromUtf8(utf8, Charset::Gbk), QByteArray("\xE9\x46&#x1F600;&#x20000;&#x3400;x"));
    EXPECT_EQ(XmlEncoding::fromUtf8(utf8, Charset::Utf8), utf8);
}

TEST(XmlEncoding, QuotesWholeCharactersForMessages) {
    const QByteArray gbk = QByteArray("x") + QByteArray("\xB2\xD8").repeated(50);
    // The start is a byte offset but the limit counts characters: 40 characters of two bytes each
    // are taken from byte 1 on.
    EXPECT_EQ(XmlEncoding::textAt(gbk, 1, Charset::Gbk, 40), QString(40, QChar(u'藏')));
    const QByteArray utf8 = QStringLiteral("\U0001F600").repeated(45).toUtf8();
    // Each of these is four bytes in UTF-8 and two units in a QString, so 40 characters come back
    // as a string of length 80.
    EXPECT_EQ(XmlEncoding::textAt(utf8, 0, Charset::Utf8, 40), QStringLiteral("\U0001F600").repeated(40));
    EXPECT_EQ(XmlEncoding::textAt("abc", 1, Charset::Utf8, 40), QStringLiteral("bc"));
    // An offset at the very end is allowed and quotes nothing.
    EXPECT_EQ(XmlEncoding::textAt("abc", 3, Charset::Utf8, 40), QString());
}

} // namespace
} // namespace koravel
