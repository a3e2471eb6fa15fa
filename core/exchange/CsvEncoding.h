// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace koravel {

// The encodings of CSV files. UTF-8 is written with a byte order mark, without which Excel on a
// Chinese system takes a file for GBK; GB18030 holds every Unicode character in a form GBK
// readers take, so neither loses a character. GB18030 goes through iconv: Qt's own codecs lack it.
enum class CsvEncoding { Utf8, Gb18030 };

class CsvEncodings {
public:
    // "utf-8" or "gb18030", as the command line names them.
    static QString name(CsvEncoding encoding);
    // Those names in any letter case, "utf8", and "gbk", "gb2312" and "cp936" for GB18030, which
    // reads every GBK file alike.
    static std::optional<CsvEncoding> fromName(const QString& name);

    // The file's bytes for the text. Throws Error in place of dropping a character.
    static QByteArray encode(const QString& text, CsvEncoding encoding);

    // The text of a file. Without a chosen encoding: UTF-8 when the bytes are UTF-8 (with or
    // without the byte order mark), else GB18030. A leading byte order mark is not part of the
    // text. Bytes that are not text of the encoding throw Error naming the line they are on.
    struct Decoded {
        QString text;
        CsvEncoding encoding = CsvEncoding::Utf8;
    };
    static Decoded decode(const QByteArray& bytes, std::optional<CsvEncoding> chosen = std::nullopt);
};

} // namespace koravel
