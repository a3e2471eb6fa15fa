// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/Gbk.h"

#include "core/text/TextConverter.h"

#include <algorithm>

namespace koravel {
namespace {

std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Converts in one pass. A sequence the target cannot hold, or that is not valid input, is replaced
// by `replacement` and its input unit skipped: one UTF-8 character, or one byte when `byBytes`.
QByteArray convert(const char* to, const char* from, const QByteArray& input, const QByteArray& replacement,
                   bool byBytes, bool* lossless = nullptr) {
    if (lossless != nullptr)
        *lossless = true;
    TextConverter converter(to, from);
    return converter.convert(input, [&](const char*& in, std::size_t& inLeft, QByteArray& output) {
        if (lossless != nullptr)
            *lossless = false;
        const std::size_t step = std::min(byBytes ? 1 : utf8Length(static_cast<unsigned char>(*in)), inLeft);
        in += step;
        inLeft -= step;
        output.append(replacement);
        return true;
    });
}

} // namespace

QByteArray Gbk::encode(const QString& text) {
    return convert("GBK", "UTF-8", text.toUtf8(), QByteArrayLiteral("?"), false);
}

bool Gbk::canEncode(const QString& text) {
    bool lossless = true;
    convert("GBK", "UTF-8", text.toUtf8(), QByteArrayLiteral("?"), false, &lossless);
    return lossless;
}

QString Gbk::decode(const QByteArray& bytes) {
    return QString::fromUtf8(convert("UTF-8", "GBK", bytes, QByteArrayLiteral("\xEF\xBF\xBD"), true));
}

} // namespace koravel
