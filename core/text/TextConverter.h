// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

#include <cstddef>
#include <functional>

namespace koravel {

// One iconv conversion, from one encoding to another, owned for its lifetime.
class TextConverter {
public:
    // Decides what happens at a sequence the conversion cannot take: it may append to `output`
    // and step `in` and `inLeft` over the input, returning true to go on, or return false to stop.
    using OnFailure = std::function<bool(const char*& in, std::size_t& inLeft, QByteArray& output)>;

    // iconv names, e.g. "GBK", "UTF-8". Throws Error when iconv has no such conversion.
    TextConverter(const char* to, const char* from);
    ~TextConverter();
    TextConverter(const TextConverter&) = delete;
    TextConverter& operator=(const TextConverter&) = delete;

    // Converts the whole input in one pass.
    QByteArray convert(const QByteArray& input, const OnFailure& onFailure);

private:
    void* cd_;
};

} // namespace koravel
