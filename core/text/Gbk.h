// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

namespace koravel {

// Code page 936 (GBK), the program's external text form, through the program's own codec.
class Gbk {
public:
    // The GBK bytes of text. A character GBK cannot hold makes canEncode() false; encode() then
    // writes "?" in its place.
    static QByteArray encode(const QString& text);
    static bool canEncode(const QString& text);
    // The text of GBK bytes; a byte sequence that is not GBK becomes U+FFFD.
    static QString decode(const QByteArray& bytes);
};

} // namespace koravel
