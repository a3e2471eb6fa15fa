// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/TextConverter.h"

#include "core/Error.h"

#include <iconv.h>

#include <cerrno>

namespace koravel {

// Runs a byte array through one iconv descriptor, 16 KB of output at a time, and leaves to the
// caller's handler what iconv cannot take. The constructor throws rather than leave an object
// without a descriptor, so convert and the destructor can rely on cd_.
TextConverter::TextConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
        throw Error(QStringLiteral("无法建立 %1 到 %2 的文字转换")
                        .arg(QString::fromLatin1(from), QString::fromLatin1(to)));
}

TextConverter::~TextConverter() {
    iconv_close(static_cast<iconv_t>(cd_));
}

QByteArray TextConverter::convert(const QByteArray& input, const OnFailure& onFailure) {
    QByteArray output;
    // Two-byte GBK characters mostly become three bytes of UTF-8: 1000 bytes may give 1500.
    output.reserve(input.size() + input.size() / 2 + 16);
    const char* in = input.constData();
    std::size_t inLeft = static_cast<std::size_t>(input.size());
    char chunk[16384];
    while (inLeft > 0) {
        char* out = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t result =
            iconv(static_cast<iconv_t>(cd_), const_cast<char**>(&in), &inLeft, &out, &outLeft);
        output.append(chunk, out - chunk);
        if (result != static_cast<std::size_t>(-1))
            break;
        // Only the chunk is full; in and inLeft have moved on, so the next round resumes there.
        if (errno == E2BIG)
            continue;
        // A sequence cut off by the end of the input comes here too. A handler that returns true
        // must have stepped over something, or the same bytes fail again without end.
        if (!onFailure(in, inLeft, output))
            break;
    }
    return output;
}

} // namespace koravel
