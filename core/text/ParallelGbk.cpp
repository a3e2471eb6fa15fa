// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/ParallelGbk.h"

#include "core/ParallelTasks.h"
#include "core/text/GbkCodec.h"

#include <cstring>
#include <vector>

namespace koravel {
namespace {

// Below this a text is converted at once: threads would cost more than they save.
constexpr qsizetype smallestCut = qsizetype(1) << 20;

} // namespace

// The pieces are converted apart and joined in a second pass, since where a piece belongs depends
// on the converted sizes of those before it.
void ParallelGbk::fromUtf8WithReferences(QByteArrayView utf8, QByteArray& gbk) {
    const unsigned threads = parallelThreads();
    // At most four pieces a thread, averaging 1 MiB or more: 8 threads cut 10 MiB into 10 pieces,
    // 50 MiB into 32. Under 2 MiB the count is 0 or 1.
    const qsizetype count = std::min<qsizetype>(4 * threads, utf8.size() / smallestCut);
    if (count < 2) {
        gbk.resize(0);
        GbkCodec::appendFromUtf8WithReferences(utf8, gbk);
        return;
    }
    std::vector<qsizetype> cuts{0};
    // Each cut is measured from the start of the text; the last piece also takes the remainder of
    // the division.
    for (qsizetype i = 1; i < count; ++i)
        cuts.push_back(GbkCodec::wholeCharactersIn(utf8.first(utf8.size() / count * i)));
    cuts.push_back(utf8.size());
    std::vector<QByteArray> pieces(static_cast<std::size_t>(count));
    runInParallel(pieces.size(), threads, [&](std::size_t i) {
        pieces[i] = GbkCodec::fromUtf8WithReferences(utf8.sliced(cuts[i], cuts[i + 1] - cuts[i]));
    });
    // Pieces of 3, 5 and 4 bytes give starts 0, 3, 8 and 12, the last being the total.
    std::vector<qsizetype> starts{0};
    for (const QByteArray& piece : pieces)
        starts.push_back(starts.back() + piece.size());
    gbk.resize(starts.back());
    // Taken once, before the threads start; their ranges do not overlap, so the copying needs no
    // lock.
    char* const into = gbk.data();
    runInParallel(pieces.size(), threads, [&](std::size_t i) {
        std::memcpy(into + starts[i], pieces[i].constData(), static_cast<std::size_t>(pieces[i].size()));
    });
}

} // namespace koravel
