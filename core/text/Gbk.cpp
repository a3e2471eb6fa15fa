// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/Gbk.h"

#include "core/text/GbkCodec.h"

namespace koravel {

// Wraps GbkCodec's replacing conversions for QString by passing text through UTF-8, so encode and
// canEncode run the same conversion and cannot disagree.
QByteArray Gbk::encode(const QString& text) {
    return GbkCodec::fromUtf8Replacing(text.toUtf8()).gbk;
}

bool Gbk::canEncode(const QString& text) {
    return GbkCodec::fromUtf8Replacing(text.toUtf8()).lossless;
}

QString Gbk::decode(const QByteArray& bytes) {
    return QString::fromUtf8(GbkCodec::toUtf8Replacing(bytes));
}

} // namespace koravel
