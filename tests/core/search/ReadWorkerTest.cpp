// SPDX-License-Identifier: GPL-3.0-or-later

// The worker of the windows' reads, around a database file replaced under it.

#include "core/search/ReadWorker.h"
#include "core/database/SqliteCalls.h"
#include "core/search/ReadConnection.h"
#include "tests/support/core/TempFolder.h"

#include <QFile>

#include <atomic>
#include <future>
#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace koravel::test {
namespace {

void makeDatabase(const QString& path, int value) {
    sqlite3* raw = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &raw);
    const SqliteDatabase db(raw);
    sqlite::runScript(db.get(),
                      QStringLiteral("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (%1)").arg(value),
                      QStringLiteral("test"));
}

// The value the worker reads, on its own thread and connection.
int readOn(ReadWorker& worker) {
    std::promise<int> read;
    std::future<int> value = read.get_future();
    worker.post(std::stop_source(), [&read](ReadConnection& connection, std::stop_token) {
        const SqliteStatement statement =
            sqlite::prepare(connection.handle(), QStringLiteral("SELECT v FROM t"), QStringLiteral("test"));
        sqlite3_step(statement.get());
        read.set_value(sqlite3_column_int(statement.get(), 0));
    });
    return value.get();
}

// A restore puts a new file in the old one's place: a connection left open reads the old one on,
// one closed reads the new.
TEST(ReadWorker, ReadsTheFileAsItIsNowOnceItsConnectionWasClosed) {
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("Database.dat"));
    const QString replacement = folder.file(QStringLiteral("new.dat"));
    makeDatabase(path, 1);
    makeDatabase(replacement, 2);
    ReadWorker worker(path);
    ASSERT_EQ(readOn(worker), 1);

    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(replacement, path));
    EXPECT_EQ(readOn(worker), 1) << "the open connection still reads the file it opened";
    worker.closeConnection();
    EXPECT_EQ(readOn(worker), 2);
}

// Closing drops what waits and stops what runs, so that it never waits for a long read.
TEST(ReadWorker, ClosingStopsTheJobThatRunsAndDropsThoseWaiting) {
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("Database.dat"));
    makeDatabase(path, 1);
    ReadWorker worker(path);
    std::promise<void> started;
    std::future<void> running = started.get_future();
    std::atomic<bool> stopped = false;
    std::atomic<bool> laterRan = false;
    worker.post(std::stop_source(), [&](ReadConnection&, std::stop_token stop) {
        started.set_value();
        while (!stop.stop_requested())
            std::this_thread::yield();
        stopped = true;
    });
    worker.post(std::stop_source(), [&](ReadConnection&, std::stop_token) { laterRan = true; });
    running.wait();
    worker.closeConnection();
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(laterRan);
    EXPECT_EQ(readOn(worker), 1);
}

} // namespace
} // namespace koravel::test
