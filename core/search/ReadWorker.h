// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace koravel {

class ReadConnection;

// A thread of its own with a read-only connection of its own to Database.dat, running the reads
// that a window must not wait for (a table's records and pictures, totals, searches) one after
// the other, in the order they were posted. A job hands its result back to the window itself
// (QMetaObject::invokeMethod with the window as context), so that a window closed meanwhile
// never hears of it.
class ReadWorker {
public:
    using Job = std::function<void(ReadConnection& connection, std::stop_token stop)>;

    explicit ReadWorker(QString databasePath);
    // Stops the job that runs (its stop source is asked to stop) and drops those waiting.
    ~ReadWorker();
    ReadWorker(const ReadWorker&) = delete;
    ReadWorker& operator=(const ReadWorker&) = delete;

    // Queues `job`, which runs with a token of `stop`; a job whose stop was requested before its
    // turn is skipped. A job's exception is its own to report: one that escapes is dropped, so
    // that the jobs after it still run.
    void post(std::stop_source stop, Job job);
    // Drops the jobs waiting, stops the one running and closes the connection, and returns once
    // it is closed: the database file can then be replaced. The next job opens it again.
    void closeConnection();

private:
    struct Posted {
        std::stop_source stop;
        Job job;
    };

    void run(const QString& databasePath, std::stop_token end);

    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<Posted> waiting_;
    std::stop_source running_{std::nostopstate};
    std::jthread thread_;
};

} // namespace koravel
