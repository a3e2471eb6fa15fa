// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/database/LockWaits.h"

#include "core/database/SqliteCalls.h"

#include <sqlite3.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace koravel {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kRetry{1};
constexpr std::chrono::milliseconds kTimeout{sqlite::kBusyTimeoutMs};
// A connection that tried this recently still waits: ten of its tries, so that a thread the system
// runs a little late is not taken for one that has its lock.
constexpr std::chrono::milliseconds kStillWaiting{10};

// The last time a connection announcing its waits tried for a lock, by database file.
struct Waits {
    std::mutex mutex;
    std::unordered_map<std::string, Clock::time_point> lastTry;
};

Waits& waits() {
    static Waits all;
    return all;
}

std::string fileOf(sqlite3* db) {
    const char* name = sqlite3_db_filename(db, "main");
    return name != nullptr ? name : "";
}

// A thread waits for one lock at a time: when the present wait began.
thread_local Clock::time_point waitBegan;

int tryAgain(int tries) {
    const Clock::time_point now = Clock::now();
    if (tries == 0)
        waitBegan = now;
    else if (now - waitBegan >= kTimeout)
        return 0;
    std::this_thread::sleep_for(kRetry);
    return 1;
}

int announcedWait(void* db, int tries) {
    {
        const std::lock_guard<std::mutex> lock(waits().mutex);
        waits().lastTry[fileOf(static_cast<sqlite3*>(db))] = Clock::now();
    }
    return tryAgain(tries);
}

int quietWait(void*, int tries) {
    return tryAgain(tries);
}

} // namespace

void LockWaits::waitInTurn(sqlite3* db) {
    sqlite3_busy_handler(db, announcedWait, db);
}

void LockWaits::waitLast(sqlite3* db) {
    sqlite3_busy_handler(db, quietWait, nullptr);
}

void LockWaits::letOthersGoFirst(sqlite3* db) {
    const std::string file = fileOf(db);
    const Clock::time_point latest = Clock::now() + kTimeout;
    for (;;) {
        {
            const std::lock_guard<std::mutex> lock(waits().mutex);
            const auto waiting = waits().lastTry.find(file);
            if (waiting == waits().lastTry.end())
                return;
            if (Clock::now() - waiting->second >= kStillWaiting) {
                waits().lastTry.erase(waiting);
                return;
            }
        }
        if (Clock::now() >= latest)
            return;
        std::this_thread::sleep_for(kRetry);
    }
}

} // namespace koravel
