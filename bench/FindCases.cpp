// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/FindCases.h"

#include "bench/CatalogueWriter.h"
#include "bench/SearchRecords.h"
#include "core/Error.h"
#include "core/catalogue/CatalogueDocument.h"
#include "core/database/SqliteCalls.h"
#include "core/search/CatalogueIndex.h"
#include "core/search/ReadConnection.h"
#include "core/search/SearchIndex.h"
#include "core/search/TotalsQuery.h"
#include "core/store/CollectionStore.h"
#include "core/store/ItemRecord.h"
#include "gui/find/ItemTableModel.h"
#include "gui/find/ItemTablePane.h"
#include "gui/find/ThumbnailCache.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <thread>

namespace koravel::bench {
namespace {

// Times searching, counting and table opening over a generated collection, and gives back one row
// per measurement. The collection is written first and its database copied before an index exists;
// the original is then indexed with each step timed, while the copy is indexed with items being
// added beside it. The searches and totals that follow run on the indexed original and alternate
// with plain SQL on a second connection. The table openings use a separate flat catalogue but the
// same database, and need a visible pane and a running Qt application.
constexpr int kItems = 1'000'000;
constexpr int kBigCategory = 100'000;
constexpr int kSmallCategory = 100;

CaseResult row(const std::string& name, const MedianPair& pair, double target) {
    return {name, "s", pair.work, pair.baseline, target};
}

// The category of `index` holding exactly `items` items.
int categoryOfSize(const CatalogueIndex& index, int items) {
    // Category 0 is passed over, and the first match wins if several categories have the same
    // size.
    for (int category = 1; category < index.categoryCount(); ++category)
        if (index.itemsOf(category).size() == items)
            return category;
    throw std::runtime_error("no category of the size asked for");
}

// Shows the category's table and waits until its first screen of records is read and painted.
void openTable(ItemTablePane& pane, const std::shared_ptr<const CatalogueIndex>& index, int category) {
    bool read = false;
    // Connected before showCategory, so that a signal sent during that call is not missed.
    const QMetaObject::Connection done =
        QObject::connect(pane.model(), &ItemTableModel::recordsRead, [&read] { read = true; });
    pane.showCategory(index, category);
    // repaint() paints at once rather than queueing, so the view asks the model for its visible
    // rows now.
    pane.table()->viewport()->repaint();
    // Events have to run here for the model's answer to arrive; recordsRead is the one thing that
    // ends the loop.
    while (!read)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // Paints again now that the records are there, so that drawing them counts in the measured
    // time.
    pane.table()->viewport()->repaint();
    // The pane outlives this call and is opened again for the next run; a connection left behind
    // would write to a local that no longer exists.
    QObject::disconnect(done);
}

// The outcome of a run of additions: written plus refused is the number of attempts, and longest,
// in seconds, covers both kinds.
struct Additions {
    double longest = 0;
    int written = 0;
    int refused = 0;
};

// Adds an item (its placeholder, then its record) every 20 ms on a connection of its own, as the
// window may, until `enough` holds.
Additions addItems(const QString& database, const std::function<bool(const Additions&)>& enough) {
    CollectionStore store(database);
    Additions additions;
    // The condition is asked before each attempt, so a run may end with no additions at all.
    while (!enough(additions)) {
        QElapsedTimer took;
        took.start();
        try {
            ItemRecord record;
            record.CPND = QStringLiteral("现代");
            // The placeholder is added first because its result tells writeItem which item to
            // fill.
            store.writeItem(store.addPlaceholderItem(), record);
            ++additions.written;
        } catch (const Error&) {
            ++additions.refused;
        }
        // Stands after the catch so that a refused attempt counts too, with the time it waited
        // before failing.
        additions.longest = std::max(additions.longest, took.nsecsElapsed() / 1e9);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return additions;
}

// Makes the index of `database` while items are added, as the window may right after opening.
Additions addItemsWhileIndexing(const QString& database) {
    // Written by the builder thread and read by the adding one, hence atomic. It is declared
    // before the thread, so the jthread joins before the flag goes away.
    std::atomic<bool> made = false;
    std::jthread builder([&] {
        SearchIndex::ensure(database);
        made = true;
    });
    return addItems(database, [&](const Additions&) { return made.load(); });
}

} // namespace

std::vector<CaseResult> findCases(const QDir& folder) {
    folder.mkpath(QStringLiteral("find"));
    const QString tree = folder.filePath(QStringLiteral("find/tree.xml"));
    const QString database = folder.filePath(QStringLiteral("find/Database.dat"));
    std::fprintf(stderr, "koravel-bench: find: writing a collection of a million items\n");
    // 10 x 10 x 10 is 1000, and 1 000 000 / 1000 gives 1000 items for each, matching the kItems
    // records written to the database. Keep kItems a multiple of 1000, or the division drops the
    // rest.
    CatalogueWriter::writeNested(tree, {10, 10, 10}, kItems / 1000);
    writeSearchRecords(database, kItems);
    const QString racedDatabase = folder.filePath(QStringLiteral("find/Raced.dat"));
    // Copied before the index is made; a later copy would already hold it and leave nothing to
    // race against.
    QFile::copy(database, racedDatabase);
    std::fprintf(stderr, "koravel-bench: find: making the search index\n");
    // How long the program's writes may have to wait while the index is made: its longest step.
    QElapsedTimer step;
    double longestStep = 0;
    step.start();
    const double indexing = secondsOf([&] {
        // Each call closes one step: the time since the previous call is compared with the longest
        // so far, then the clock restarts. Steps of 0.2, 0.5 and 0.3 s leave 0.5.
        SearchIndex::ensure(database, {}, SearchIndex::kStepRows, [&](const SearchIndex::Progress&) {
            longestStep = std::max(longestStep, step.nsecsElapsed() / 1e9);
            step.restart();
        });
        // The last step, which finishes the index, is told of by the return.
        longestStep = std::max(longestStep, step.nsecsElapsed() / 1e9);
    });

    std::fprintf(stderr, "koravel-bench: find: making it again beside the program's writes\n");
    const Additions raced = addItemsWhileIndexing(racedDatabase);
    // Makes as many attempts as the raced run, so that both maxima come from equally many samples:
    // 40 written and 2 refused there means 42 attempts here. The builder has been joined by now,
    // so nothing else is indexing.
    const Additions alone = addItems(racedDatabase, [&](const Additions& so) {
        return so.written + so.refused == raced.written + raced.refused;
    });
    QFile::remove(racedDatabase);

    CatalogueDocument document;
    document.open(tree);
    const auto index = CatalogueIndex::build(document);
    ReadConnection connection(database);
    // The baselines get a connection of their own, apart from the one the searches use.
    const SqliteDatabase plain = sqlite::openExisting(database);
    std::fprintf(stderr, "koravel-bench: find: searching and counting\n");
    const MedianPair word = medianPairSeconds([&] { search(connection, *index, rareWord); },
                                              [&] { likeScan(plain.get(), rareWord); });
    const MedianPair character =
        medianPairSeconds([&] { search(connection, *index, "瓷"); }, [&] { likeScan(plain.get(), "瓷"); });
    // Gathering the ids of all items is inside the timed call, so the totals row includes that
    // cost.
    const MedianPair totals =
        medianPairSeconds([&] { TotalsQuery::of(connection, index->idsOf(index->allItems())).value(); },
                          [&] { plainSum(plain.get()); });

    std::fprintf(stderr, "koravel-bench: find: opening item tables\n");
    const QString flatTree = folder.filePath(QStringLiteral("find/flat.xml"));
    CatalogueWriter::writeFlat(flatTree, kBigCategory, 1, kSmallCategory);
    CatalogueDocument flat;
    flat.open(flatTree);
    const auto flatIndex = CatalogueIndex::build(flat);
    // Looked up by size, which also checks the generated catalogue: a missing size throws before
    // anything is timed.
    const int big = categoryOfSize(*flatIndex, kBigCategory);
    const int small = categoryOfSize(*flatIndex, kSmallCategory);
    ThumbnailCache thumbnails;
    ItemTablePane pane(database, thumbnails);
    // A fixed size gives both categories the same first screen, and the pane must be shown because
    // a hidden widget does not repaint.
    pane.resize(900, 600);
    pane.show();
    // The runs alternate, so each opening after the first switches from the other category instead
    // of showing the same one again.
    const MedianPair table = medianPairSeconds([&] { openTable(pane, flatIndex, big); },
                                               [&] { openTable(pane, flatIndex, small); });
    pane.hide();

    // The first four rows have no baseline and a target of 0, so they show absolute figures; the
    // rest are compared with their baselines.
    return {
        {"make the search index of 1 000 000 records", "s", indexing, 0, 0},
        {"  its longest transaction, the longest a write waits", "s", longestStep, 0, 0},
        {"  an item added every 20 ms meanwhile, the longest it took (" + std::to_string(raced.refused) +
             " of " + std::to_string(raced.written + raced.refused) + " refused)",
         "s", raced.longest, 0, 0},
        {"  as many added with no index being made, the longest it took", "s", alone.longest, 0, 0},
        row("search a word of 4 characters over 1 000 000 items (vs LIKE scan)", word, 0.10),
        row("search 1 character over 1 000 000 items (vs LIKE scan)", character, 1.2),
        row("totals of the root at 1 000 000 items (vs SELECT sum(...))", totals, 3.0),
        row("open the item table of a category of 100 000 items, first screen (vs 100 items)", table, 3.0),
    };
}

} // namespace koravel::bench
