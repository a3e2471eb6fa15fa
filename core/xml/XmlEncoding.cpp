// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/XmlEncoding.h"

#include "core/text/GbkCodec.h"
#include "core/text/TextConverter.h"

#include <utility>

namespace koravel {
namespace {

// Finds the encoding name in the bytes of an XML declaration, maps it to a charset, and converts
// whole texts to and from UTF-8. The name from declaredEncoding feeds charsetNamed, whose result
// picks the branch in the conversions. GBK work goes to GbkCodec, while UTF-8 input is checked by
// TextConverter and UTF-8 output is returned unchanged. No state is kept between calls.
bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

XmlEncoding::Declared XmlEncoding::declaredEncoding(const QByteArray& source) {
    const qsizetype start = source.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const QByteArray opening("<?xml");
    // The blank after the opening matters: without that test a first node such as <?xml-stylesheet
    // ...?> would be read as the declaration.
    if (source.mid(start, opening.size()) != opening || source.size() <= start + opening.size() ||
        !isXmlSpace(source.at(start + opening.size())))
        return {};
    const qsizetype end = source.indexOf("?>", start);
    if (end < 0)
        return {};
    // The pseudo-attributes: name, optional blanks, "=", optional blanks, a quoted value.
    qsizetype at = start + opening.size();
    // Each round takes one name and its value. With version="1.0" encoding='gbk' the first round
    // steps past the closing quote of 1.0 and the second returns gbk.
    while (at < end) {
        while (at < end && isXmlSpace(source.at(at)))
            ++at;
        const qsizetype nameStart = at;
        while (at < end && !isXmlSpace(source.at(at)) && source.at(at) != '=')
            ++at;
        const QByteArray name = source.mid(nameStart, at - nameStart);
        while (at < end && isXmlSpace(source.at(at)))
            ++at;
        if (at >= end || source.at(at) != '=')
            return {};
        ++at;
        while (at < end && isXmlSpace(source.at(at)))
            ++at;
        if (at >= end || (source.at(at) != '"' && source.at(at) != '\''))
            return {};
        const char quote = source.at(at++);
        const qsizetype valueEnd = source.indexOf(quote, at);
        if (valueEnd < 0 || valueEnd > end)
            return {};
        if (name == "encoding")
            return {source.mid(at, valueEnd - at), start};
        at = valueEnd + 1;
    }
    return {};
}

std::optional<XmlEncoding::Charset> XmlEncoding::charsetNamed(const QByteArray& name) {
    const QByteArray lower = name.toLower();
    if (lower == "gb2312" || lower == "gbk" || lower == "cp936")
        return Charset::Gbk;
    // No name counts as UTF-8, but the spelling utf8 without the hyphen gives nullopt.
    if (lower.isEmpty() || lower == "utf-8")
        return Charset::Utf8;
    return std::nullopt;
}

XmlEncoding::Converted XmlEncoding::toUtf8(const QByteArray& source, Charset charset) {
    if (charset == Charset::Gbk) {
        GbkCodec::Decoded decoded = GbkCodec::toUtf8(source);
        return {std::move(decoded.utf8), decoded.failedAt};
    }
    // UTF-8 goes through iconv: that checks it is well-formed in the same single pass.
    TextConverter handle("UTF-8", "UTF-8");
    // -1 means no failure, because 0 is a real offset: the very first byte can be invalid.
    qsizetype failedAt = -1;
    QByteArray text = handle.convert(source, [&](const char*& in, size_t&, QByteArray&) {
        failedAt = in - source.constData();
        return false;
    });
    if (failedAt >= 0)
        return {QByteArray(), failedAt};
    return {std::move(text), -1};
}

QByteArray XmlEncoding::fromUtf8(const QByteArray& utf8, Charset charset) {
    if (charset == Charset::Utf8)
        return utf8;
    return GbkCodec::fromUtf8WithReferences(utf8);
}

QString XmlEncoding::textAt(const QByteArray& bytes, qsizetype offset, Charset charset, int count) {
    // No character takes more than two bytes in GBK or four in UTF-8.
    const QByteArray piece = bytes.mid(offset, qsizetype(count) * (charset == Charset::Gbk ? 2 : 4));
    const QString text =
        QString::fromUtf8(charset == Charset::Gbk ? GbkCodec::toUtf8Replacing(piece) : piece);
    // Counts a surrogate pair as one character so that the cut never splits it: with count 2, an
    // emoji followed by "ab" gives end 2, then 3, keeping the emoji and "a".
    qsizetype end = 0;
    for (int taken = 0; taken < count && end < text.size(); ++taken)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
    return text.left(end);
}

} // namespace koravel
