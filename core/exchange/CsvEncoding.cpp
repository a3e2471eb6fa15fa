// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/exchange/CsvEncoding.h"

#include "core/Error.h"
#include "core/text/TextConverter.h"

#include <QList>
#include <QStringDecoder>

namespace koravel {
namespace {

// Converts CSV text to and from file bytes in UTF-8 or GB18030, and refuses with an Error what it
// cannot carry over whole. Decoding without a chosen encoding tests the bytes for UTF-8 and
// otherwise takes them for GB18030. Each decoder first looks for the offset of a faulty byte,
// which notText() turns into a line number for the message, and then strips a leading mark.
// Encoding starts from UTF-8 in both cases and goes on through iconv for GB18030.
const QByteArray utf8Mark("\xEF\xBB\xBF");

// The line of the byte at `offset`, the first line being 1.
int lineAt(const QByteArray& bytes, qsizetype offset) {
    const QByteArrayView before(bytes.constData(), offset);
    return int(before.count('\n') + (before.count('\r') - before.count("\r\n"))) + 1;
}

Error notText(const QByteArray& bytes, qsizetype offset, CsvEncoding encoding) {
    return Error(QStringLiteral("文件第 %1 行不是 %2 编码的文字")
                     .arg(lineAt(bytes, offset))
                     .arg(CsvEncodings::name(encoding).toUpper()));
}

// The offset of the first byte that is not well-formed UTF-8 (no overlong forms, no surrogates,
// nothing beyond U+10FFFF); -1 when all are.
qsizetype firstNonUtf8(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype at = 0; at < size;) {
        const unsigned char lead = data[at];
        int length = 1;
        // The range allowed for the second byte, which some lead bytes narrow below; the bytes
        // after it may be anything from 0x80 to 0xBF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so they fall through to the
        // fault together with stray continuation bytes.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // After 0xE0 a second byte under 0xA0 would encode something below U+0800, which has a
            // shorter form; after 0xED one above 0x9F would give a surrogate.
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            // After 0xF0 a second byte under 0x90 would stay below U+10000, and after 0xF4 one
            // above 0x8F would pass U+10FFFF.
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return at;
        }
        // The length is tested first, so a sequence cut off by the end of the file counts as a
        // fault and is not read past. The offset returned is that of the lead byte.
        if (at + length > size || data[at + 1] < low || data[at + 1] > high)
            return at;
        for (int next = 2; next < length; ++next) {
            if (data[at + next] < 0x80 || data[at + next] > 0xBF)
                return at;
        }
        at += length;
    }
    return -1;
}

// The text of well-formed UTF-8 without its first byte order mark. QString::fromUtf8 drops a
// leading mark by itself, so a second one, which belongs to the text, would go with it: the
// decoder here keeps every mark, and the one that marks the file is taken off once.
QString withoutMark(const QByteArray& utf8) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(utf8);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

CsvEncodings::Decoded decodeUtf8(const QByteArray& bytes) {
    const qsizetype fault = firstNonUtf8(bytes);
    if (fault >= 0)
        throw notText(bytes, fault, CsvEncoding::Utf8);
    return {withoutMark(bytes), CsvEncoding::Utf8};
}

CsvEncodings::Decoded decodeGb18030(const QByteArray& bytes) {
    qsizetype fault = -1;
    TextConverter converter("UTF-8", "GB18030");
    const QByteArray utf8 = converter.convert(bytes, [&](const char*& in, std::size_t&, QByteArray&) {
        fault = in - bytes.constData();
        return false;
    });
    if (fault >= 0)
        throw notText(bytes, fault, CsvEncoding::Gb18030);
    return {withoutMark(utf8), CsvEncoding::Gb18030};
}

} // namespace

QString CsvEncodings::name(CsvEncoding encoding) {
    return encoding == CsvEncoding::Utf8 ? QStringLiteral("utf-8") : QStringLiteral("gb18030");
}

std::optional<CsvEncoding> CsvEncodings::fromName(const QString& name) {
    const QString lower = name.toLower();
    if (lower == QLatin1String("utf-8") || lower == QLatin1String("utf8"))
        return CsvEncoding::Utf8;
    // GB18030 extends GBK, which extends GB2312, so one decoder covers files under these names.
    for (const char* gb : {"gb18030", "gbk", "gb2312", "cp936"}) {
        if (lower == QLatin1String(gb))
            return CsvEncoding::Gb18030;
    }
    return std::nullopt;
}

QByteArray CsvEncodings::encode(const QString& text, CsvEncoding encoding) {
    const QByteArray utf8 = text.toUtf8();
    if (encoding == CsvEncoding::Utf8)
        return utf8Mark + utf8;
    TextConverter converter("GB18030", "UTF-8");
    // Stays 0 unless the converter meets a character it cannot write; the result is returned only
    // in that case of 0.
    char32_t lacking = 0;
    const QByteArray gb = converter.convert(utf8, [&](const char*& in, std::size_t& inLeft, QByteArray&) {
        // iconv's GB18030 has no form for a few characters of the private use area.
        lacking = QString::fromUtf8(in, qsizetype(std::min<std::size_t>(inLeft, 4))).toUcs4().value(0);
        return false;
    });
    if (lacking != 0)
        throw Error(
            QStringLiteral("字符“%1”（U+%2）无法以 GB18030 写出，请改用 UTF-8")
                .arg(QString::fromUcs4(&lacking, 1),
                     QString::number(quint32(lacking), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
    return gb;
}

CsvEncodings::Decoded CsvEncodings::decode(const QByteArray& bytes, std::optional<CsvEncoding> chosen) {
    // A file with the mark is held to UTF-8 even when damaged, so the user is told the faulty line
    // instead of getting it misread as GB18030. Plain ASCII and an empty file count as UTF-8.
    if (chosen == CsvEncoding::Utf8 || (!chosen && (bytes.startsWith(utf8Mark) || firstNonUtf8(bytes) < 0)))
        return decodeUtf8(bytes);
    return decodeGb18030(bytes);
}

} // namespace koravel
