/*
 * Converts text between Qt's strings and GBK bytes through iconv, with UTF-8 as the step between.
 * The three Gbk functions make a Converter of their own for each call and run its convert,
 * differing in direction, replacement and unit skipped. Input that does not convert never makes
 * them fail: it is replaced, and only canEncode reports it. What can throw Error is opening the
 * converter.
 */
#include "platform/Gbk.h"

#include "platform/Error.h"

#include <iconv.h>

#include <cerrno>

namespace koravel {
namespace {

// An iconv conversion descriptor, closed with its owner.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        // iconv_open reports failure as (iconv_t)-1. Throwing here means the destructor never
        // runs, so iconv_close is not handed that value.
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw Error(QStringLiteral("无法建立 %1 到 %2 的文字转换")
                            .arg(QString::fromLatin1(from), QString::fromLatin1(to)));
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts in one pass. A sequence the target cannot hold, or that is not valid input, is
    // replaced by `replacement` and its input unit (one UTF-8 character, one GBK byte) skipped.
    QByteArray convert(const QByteArray& input, const QByteArray& replacement, int skip, bool* lossless) {
        QByteArray output;
        // Only a first guess: 3 input bytes get 22. The two resizes below enlarge it when it is
        // too small.
        output.resize(input.size() * 2 + 16);
        char* in = const_cast<char*>(input.constData());
        size_t inLeft = static_cast<size_t>(input.size());
        size_t outUsed = 0;
        if (lossless != nullptr)
            *lossless = true;
        while (inLeft > 0) {
            // Taken anew from outUsed on each pass, since a resize may have moved the buffer.
            char* out = output.data() + outUsed;
            size_t outLeft = static_cast<size_t>(output.size()) - outUsed;
            size_t result = iconv(cd_, &in, &inLeft, &out, &outLeft);
            outUsed = static_cast<size_t>(out - output.data());
            if (result != static_cast<size_t>(-1))
                break;
            // iconv has advanced `in` and `inLeft` past what it converted, so the next pass
            // continues from there with twice the room.
            if (errno == E2BIG) {
                output.resize(output.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL: replace one input unit and go on.
            if (lossless != nullptr)
                *lossless = false;
            size_t step = skip > 0 ? static_cast<size_t>(skip) : utf8Length(static_cast<unsigned char>(*in));
            // A character cut off at the end may have fewer bytes left than its lead byte
            // announces; without the limit inLeft would wrap round.
            step = std::min(step, inLeft);
            in += step;
            inLeft -= step;
            // Replacements can outgrow the first guess: in decode each bad byte becomes three.
            if (outUsed + static_cast<size_t>(replacement.size()) > static_cast<size_t>(output.size()))
                output.resize(output.size() * 2 + replacement.size());
            std::copy(replacement.begin(), replacement.end(), output.data() + outUsed);
            outUsed += static_cast<size_t>(replacement.size());
        }
        output.resize(static_cast<qsizetype>(outUsed));
        return output;
    }

private:
    static size_t utf8Length(unsigned char lead) {
        if (lead >= 0xF0)
            return 4;
        if (lead >= 0xE0)
            return 3;
        if (lead >= 0xC0)
            return 2;
        return 1;
    }

    iconv_t cd_;
};

} // namespace

QByteArray Gbk::encode(const QString& text) {
    Converter converter("GBK", "UTF-8");
    // Skip 0 steps by whole UTF-8 characters, so an emoji of four bytes gives one "?", not four.
    return converter.convert(text.toUtf8(), QByteArrayLiteral("?"), 0, nullptr);
}

bool Gbk::canEncode(const QString& text) {
    Converter converter("GBK", "UTF-8");
    bool lossless = true;
    converter.convert(text.toUtf8(), QByteArrayLiteral("?"), 0, &lossless);
    return lossless;
}

QString Gbk::decode(const QByteArray& bytes) {
    Converter converter("UTF-8", "GBK");
    return QString::fromUtf8(converter.convert(bytes, QByteArrayLiteral("\xEF\xBF\xBD"), 1, nullptr));
}

} // namespace koravel
