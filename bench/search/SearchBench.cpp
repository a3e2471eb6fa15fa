// SPDX-License-Identifier: GPL-3.0-or-later

// koravel-bench-search: search and totals over a collection of a million items, each measured
// against the plain SQL it must be compared with, run alternately five times each; prints the
// medians and their ratios, with the targets. The records are varied (eras, materials, places,
// notes drawn from lists), so that a word matches a realistic share of them: the rare word is in
// about 1 % of the records, the common one in about 10 %.

#include "bench/CatalogueWriter.h"
#include "bench/Harness.h"
#include "bench/SearchRecords.h"
#include "core/catalogue/CatalogueDocument.h"
#include "core/database/SqliteCalls.h"
#include "core/search/CatalogueIndex.h"
#include "core/search/CollectionSearch.h"
#include "core/search/ReadConnection.h"
#include "core/search/SearchIndex.h"
#include "core/search/TotalsQuery.h"
#include "core/store/CollectionDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <stdexcept>

namespace {

using namespace koravel;
using namespace koravel::bench;

// Times the program's search and its totals against plain SQL on one generated collection, and
// prints each ratio beside its target. main writes the tree and the database, adds the search
// index to the database and builds the name index in memory, and the searches come after all of
// these. The program's side runs through a ReadConnection, the baselines through a second SQLite
// handle on the same file. Each comparison gives a MedianPair, which printRow turns into a table
// row.
constexpr int kItems = 1'000'000;

// The ratio is work divided by baseline, so smaller is better: 0.05 s against 0.50 s gives 0.100,
// which just meets a target of 0.10. A missed target is only visible in the table; the exit code
// does not change.
void printRow(const char* name, const MedianPair& pair, double target) {
    std::printf("| %s | %.3f s | %.3f s | %.3f | ≤ %.2f |\n", name, pair.work, pair.baseline,
                pair.work / pair.baseline, target);
}

} // namespace

int main() {
    try {
        QTemporaryDir folder;
        if (!folder.isValid())
            throw std::runtime_error("no temporary folder");
        const QString tree = folder.filePath(QStringLiteral("tree.xml"));
        const QString database = folder.filePath(QStringLiteral("Database.dat"));
        std::fprintf(stderr, "koravel-bench-search: writing a collection of a million items\n");
        // 1000 lowest categories with kItems / 1000 = 1000 items each make 1 000 000, the number
        // of records written below. The division must stay exact, so kItems has to be a multiple
        // of 1000 for tree and database to match.
        CatalogueWriter::writeNested(tree, {10, 10, 10}, kItems / 1000);
        writeSearchRecords(database, kItems);
        // Read before the index is made, so that its difference from withIndex is the space the
        // index takes.
        const qint64 withoutIndex = QFileInfo(database).size();

        std::fprintf(stderr, "koravel-bench-search: making the search index\n");
        // Timed in a single run, unlike the medians below.
        const double indexing = secondsOf([&] { SearchIndex::ensure(database); });
        const qint64 withIndex = QFileInfo(database).size();

        CatalogueDocument document;
        document.open(tree);
        // The second function is no rival here: it opens the tree again, and the pair only serves
        // to measure two separate times, printed in the last line as building and opening.
        const MedianPair nameIndex =
            medianPairSeconds([&] { CatalogueIndex::build(document); }, [&] { document.open(tree); });
        // Built after the timing above, which opens the document repeatedly, so that it describes
        // the tree as last loaded.
        const auto index = CatalogueIndex::build(document);

        ReadConnection connection(database);
        // A handle of its own lets the baselines run as bare SQL, without passing through the
        // ReadConnection being measured.
        const SqliteDatabase plain = sqlite::openExisting(database);
        std::fprintf(stderr, "koravel-bench-search: searching\n");
        // These four searches are not timed. Their counts show that the words do match, as a
        // search that found nothing could look fast; about 1 % of the records is some 10 000 and
        // 10 % some 100 000.
        std::printf("Nodes found: rare word %zu, common word %zu, 瓷 %zu, 北京 %zu\n",
                    search(connection, *index, rareWord), search(connection, *index, commonWord),
                    search(connection, *index, "瓷"), search(connection, *index, "北京"));
        const MedianPair rare = medianPairSeconds([&] { search(connection, *index, rareWord); },
                                                  [&] { likeScan(plain.get(), rareWord); });
        const MedianPair common = medianPairSeconds([&] { search(connection, *index, commonWord); },
                                                    [&] { likeScan(plain.get(), commonWord); });
        const MedianPair one = medianPairSeconds([&] { search(connection, *index, "瓷"); },
                                                 [&] { likeScan(plain.get(), "瓷"); });
        const MedianPair two = medianPairSeconds([&] { search(connection, *index, "北京"); },
                                                 [&] { likeScan(plain.get(), "北京"); });
        std::fprintf(stderr, "koravel-bench-search: totals\n");
        // The ids of all items are collected inside the timed function, so that work counts
        // towards the totals, while the baseline sums the table without any list of ids.
        const MedianPair totals =
            medianPairSeconds([&] { TotalsQuery::of(connection, index->idsOf(index->allItems())).value(); },
                              [&] { plainSum(plain.get()); });

        // Megabytes are decimal here, 1e6 bytes.
        std::printf("Database.dat %.0f MB without the search index, %.0f MB with it; index made in %.1f s\n",
                    withoutIndex / 1e6, withIndex / 1e6, indexing);
        std::printf("| case | median | baseline median | ratio | target |\n|---|---|---|---|---|\n");
        printRow("search, word of 4 characters in 1 % (baseline: LIKE scan)", rare, 0.10);
        printRow("search, word of 4 characters in 10 % (baseline: LIKE scan)", common, 0.10);
        // For one or two characters the target allows up to 1.2 times the scan's time, where the
        // four-character words must take at most a tenth of it.
        printRow("search, 1 character (baseline: LIKE scan)", one, 1.2);
        printRow("search, 2 characters (baseline: LIKE scan)", two, 1.2);
        printRow("totals of the root (baseline: SELECT sum(...))", totals, 3.0);
        // The fields of the pair are read by position: work is the build, baseline the opening of
        // the tree.
        std::printf("Name index, built at the first search: %.3f s; opening tree.xml: %.3f s\n",
                    nameIndex.work, nameIndex.baseline);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "koravel-bench-search: %s\n", error.what());
        return 1;
    }
}
