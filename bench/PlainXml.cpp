// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/PlainXml.h"

#include <QFile>

#include <fcntl.h>
#include <iconv.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace koravel::bench {
namespace {

// Opens and saves a catalogue with pugixml and iconv alone: open() reads GBK, turns it into UTF-8
// and parses that, and serialise() and save() go the opposite way. Both directions pass through
// convert(), which makes a single iconv call and never enlarges its buffer, so `room` must hold
// the whole result; too little room or a character that cannot be converted ends in an exception.
std::vector<char> convert(const char* to, const char* from, const char* input, std::size_t size,
                          std::size_t room) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("no iconv conversion");
    std::vector<char> output(room);
    char* in = const_cast<char*>(input);
    std::size_t inLeft = size;
    char* out = output.data();
    std::size_t outLeft = output.size();
    const std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
    // Closed before the result is checked, so that the throw below does not leak the descriptor.
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1))
        throw std::runtime_error("iconv refused the catalogue");
    // iconv has moved `out` past the last byte written; the rest of the buffer is cut off.
    output.resize(static_cast<std::size_t>(out - output.data()));
    return output;
}

// pugixml hands over its output in pieces, so each write appends to the text.
class StringWriter : public pugi::xml_writer {
public:
    void write(const void* data, std::size_t size) override {
        text.append(static_cast<const char*>(data), size);
    }
    std::string text;
};

} // namespace

void PlainXml::open(const QString& path, Document& into) {
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the catalogue");
        // A Chinese character grows from two bytes to three: 1000 bytes with 500 of them need
        // 1500, and the buffer has 1000 * 3 / 2 + 16 = 1516.
        const QByteArray gbk = file.readAll();
        // No GBK character takes more than three bytes in UTF-8.
        into.text = convert("UTF-8", "GBK", gbk.constData(), static_cast<std::size_t>(gbk.size()),
                            static_cast<std::size_t>(gbk.size()) * 3 / 2 + 16);
    }
    // The nodes point into into.text from here on, so it must not be resized while the document is
    // in use.
    const pugi::xml_parse_result result = into.document.load_buffer_inplace(
        into.text.data(), into.text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result)
        throw std::runtime_error("pugixml refused the catalogue");
}

std::vector<char> PlainXml::serialise(const pugi::xml_document& document) {
    StringWriter writer;
    document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    // No character is longer in GBK than in UTF-8, so the size of the UTF-8 text is room enough.
    return convert("GBK", "UTF-8", writer.text.data(), writer.text.size(), writer.text.size() + 16);
}

void PlainXml::save(const pugi::xml_document& document, const QString& path) {
    const std::vector<char> bytes = serialise(document);
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot write the plain save");
    // A short write counts as a failure and is not continued. The file is closed before the throw.
    const bool whole = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    if (!whole)
        throw std::runtime_error("the plain save failed");
}

} // namespace koravel::bench
