// SPDX-License-Identifier: GPL-3.0-or-later

// koravel-bench-gbk: the GBK codec against iconv on a catalogue of a million items, as the
// program writes it (mostly ASCII markup with Chinese names). Each conversion runs alternately
// with its baselines, five times each; the table shows the medians in MB/s of input. The outputs
// are compared once, so a fast wrong answer cannot pass unnoticed.

#include "bench/CatalogueWriter.h"
#include "bench/Harness.h"
#include "core/text/GbkCodec.h"
#include "core/xml/XmlEncoding.h"

#include <QFile>
#include <QTemporaryDir>

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace {

using namespace koravel;
using namespace koravel::bench;

// iconv alone: one call into a buffer large enough for everything, as fast as glibc converts
// when nothing else is done. The program's own iconv path (XmlEncoding) adds its chunked buffer
// and its handling of failures.
QByteArray plainIconv(const char* to, const char* from, const QByteArray& input) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("no iconv conversion");
    QByteArray output(input.size() * 2 + 16, Qt::Uninitialized);
    char* in = const_cast<char*>(input.constData());
    std::size_t inLeft = static_cast<std::size_t>(input.size());
    char* out = output.data();
    std::size_t outLeft = static_cast<std::size_t>(output.size());
    const std::size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1))
        throw std::runtime_error("iconv refused the benchmark text");
    output.resize(out - output.data());
    return output;
}

void requireSame(const QByteArray& a, const QByteArray& b, const char* what) {
    if (a != b)
        throw std::runtime_error(std::string("the codec and iconv differ: ") + what);
}

double megabytesPerSecond(qsizetype bytes, double seconds) {
    return bytes / 1e6 / seconds;
}

void printRow(const char* direction, qsizetype bytes, double codec, double program, double plain) {
    std::printf("| %s | %.0f | %.0f | %.0f | %.2f | %.2f |\n", direction, megabytesPerSecond(bytes, codec),
                megabytesPerSecond(bytes, program), megabytesPerSecond(bytes, plain), codec / program,
                codec / plain);
}

} // namespace

int main() {
    try {
        QTemporaryDir folder;
        if (!folder.isValid())
            throw std::runtime_error("no temporary folder");
        const QString path = folder.filePath(QStringLiteral("tree.xml"));
        std::fprintf(stderr, "koravel-bench-gbk: writing a catalogue of a million items\n");
        CatalogueWriter::writeNested(path, {10, 10, 10}, 1000);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the catalogue");
        const QByteArray gbk = file.readAll();
        const QByteArray utf8 = XmlEncoding::toUtf8(gbk, XmlEncoding::Charset::Gbk).text;

        requireSame(GbkCodec::toUtf8(gbk).utf8, utf8, "GBK to UTF-8");
        requireSame(GbkCodec::fromUtf8WithReferences(utf8), gbk, "UTF-8 to GBK");

        std::fprintf(stderr, "koravel-bench-gbk: converting\n");
        const MedianPair toUtf8 = medianPairSeconds(
            [&] { GbkCodec::toUtf8(gbk); }, [&] { XmlEncoding::toUtf8(gbk, XmlEncoding::Charset::Gbk); });
        const double toUtf8Plain = medianSeconds([&] { plainIconv("UTF-8", "GBK", gbk); });
        const MedianPair fromUtf8 =
            medianPairSeconds([&] { GbkCodec::fromUtf8WithReferences(utf8); },
                              [&] { XmlEncoding::fromUtf8(utf8, XmlEncoding::Charset::Gbk); });
        const double fromUtf8Plain = medianSeconds([&] { plainIconv("GBK", "UTF-8", utf8); });

        std::printf("Catalogue of 1 000 000 items: %.1f MB GBK, %.1f MB UTF-8, %.0f %% ASCII\n",
                    gbk.size() / 1e6, utf8.size() / 1e6,
                    100.0 * std::count_if(gbk.begin(), gbk.end(), [](char c) { return c >= 0; }) /
                        gbk.size());
        std::printf("| direction | codec MB/s | program's iconv path MB/s | iconv alone MB/s "
                    "| time, codec / program | time, codec / iconv alone |\n");
        std::printf("|---|---|---|---|---|---|\n");
        printRow("GBK to UTF-8", gbk.size(), toUtf8.work, toUtf8.baseline, toUtf8Plain);
        printRow("UTF-8 to GBK", utf8.size(), fromUtf8.work, fromUtf8.baseline, fromUtf8Plain);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "koravel-bench-gbk: %s\n", error.what());
        return 1;
    }
}
