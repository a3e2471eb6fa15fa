// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace koravel {

// The byte level of an XML file: which encoding its declaration names, and the one-pass
// conversions between that encoding and the UTF-8 that the parser and the writer work in.
class XmlEncoding {
public:
    enum class Charset { Utf8, Gbk };

    // The value of the encoding pseudo-attribute of the file's XML declaration, with the offset of
    // the declaration; empty when the file has no declaration or the declaration names none.
    struct Declared {
        QByteArray name;
        qsizetype offset = 0;
    };
    static Declared declaredEncoding(const QByteArray& source);

    // gb2312, gbk and cp936, in any case, all mean code page 936; utf-8 and no name mean UTF-8.
    // Any other name is not supported.
    static std::optional<Charset> charsetNamed(const QByteArray& name);

    // The whole text converted to UTF-8. A byte sequence that is not valid in the charset stops
    // the conversion: failedAt is then its offset in the source, else -1.
    struct Converted {
        QByteArray text;
        qsizetype failedAt = -1;
    };
    static Converted toUtf8(const QByteArray& source, Charset charset);

    // UTF-8 text converted to the charset. A character the charset lacks is written as a numeric
    // character reference (&#x1F600;), which is what XML text and attribute values need.
    static QByteArray fromUtf8(const QByteArray& utf8, Charset charset);

    // Up to `count` characters of the text in the charset from the byte offset on, for messages;
    // bytes that are not valid show as U+FFFD.
    static QString textAt(const QByteArray& bytes, qsizetype offset, Charset charset, int count);
};

} // namespace koravel
