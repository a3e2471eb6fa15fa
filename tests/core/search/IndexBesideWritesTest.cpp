// SPDX-License-Identifier: GPL-3.0-or-later

// The program's writes while the search index of a large collection is made, step after step, on
// a thread of its own, as the main window makes it after opening.

#include "core/Error.h"
#include "core/backup/DatabaseFiles.h"
#include "core/database/SqliteCalls.h"
#include "core/search/SearchIndex.h"
#include "core/store/CollectionDatabase.h"
#include "core/store/CollectionStore.h"
#include "core/store/ItemRecord.h"
#include "tests/core/search/ManyRecords.h"
#include "tests/support/core/ErrorOf.h"
#include "tests/support/core/QStringPrinter.h"
#include "tests/support/core/TempFolder.h"

#include <QStringList>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace koravel {
namespace {

QString indexProblems(const QString& database) {
    return test::errorOf([&] {
        const SqliteDatabase db = sqlite::openExisting(database);
        sqlite::runScript(
            db.get(),
            QStringLiteral("INSERT INTO collsearch(collsearch, rank) VALUES ('integrity-check', 1)"),
            QStringLiteral("check"));
    });
}

// A million records take the index some seconds to make, longer than a write waits for a lock
// before it gives up. SQLite's own wait sleeps longer and longer between its tries, and a builder
// that takes the lock again as soon as it has let it go would keep it from the writer for good.
TEST(IndexBesideWrites, EveryWriteOfTheProgramGoesThroughWhileTheIndexIsMade) {
    test::TempFolder folder;
    const QString database = folder.file(QStringLiteral("Database.dat"));
    CollectionDatabase::createIfMissing(database);
    test::writeManyRecords(database, 1'000'000);

    std::atomic<bool> made = false;
    std::jthread builder([&] {
        EXPECT_EQ(SearchIndex::ensure(database), SearchIndex::State::Rebuilt);
        made = true;
    });
    CollectionStore store(database);
    QStringList refused;
    int written = 0;
    while (!made) {
        // What adding an item does: its placeholder, then its record.
        try {
            const int item = store.addPlaceholderItem();
            ItemRecord record;
            record.CPND = QStringLiteral("建索引时添加的");
            store.writeItem(item, record);
            ++written;
        } catch (const Error& error) {
            refused << error.message();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    builder.join();
    EXPECT_EQ(refused, QStringList());
    EXPECT_GT(written, 0);
    // Every record written meanwhile is in the index, as the triggers keep it.
    EXPECT_EQ(indexProblems(database), QString());
    const SqliteDatabase db = DatabaseFiles::openForReading(database);
    qint64 indexed = 0;
    DatabaseFiles::forEachRow(
        db.get(), QStringLiteral("SELECT count(*) FROM collsearch WHERE collsearch MATCH '\"建索引时添加\"'"),
        [&](sqlite3_stmt* row) { indexed = sqlite3_column_int64(row, 0); });
    EXPECT_EQ(indexed, written);
}

} // namespace
} // namespace koravel
