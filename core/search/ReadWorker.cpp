// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/search/ReadWorker.h"

#include "core/search/ReadConnection.h"

#include <future>

namespace koravel {

// One thread owns the connection and takes jobs from a queue that post() fills, while the mutex
// guards the queue and the stop source of the running job. Stopping is cooperative: a job ends
// early only if it heeds its token. The thread is the last member, so all that run() uses exists
// before it starts.
ReadWorker::ReadWorker(QString databasePath)
    : thread_([this, path = std::move(databasePath)](std::stop_token end) { run(path, end); }) {}

ReadWorker::~ReadWorker() {
    {
        std::scoped_lock lock(mutex_);
        waiting_.clear();
        if (running_.stop_possible())
            running_.request_stop();
    }
    thread_.request_stop();
    thread_.join();
}

void ReadWorker::post(std::stop_source stop, Job job) {
    {
        std::scoped_lock lock(mutex_);
        waiting_.push_back({std::move(stop), std::move(job)});
    }
    wake_.notify_one();
}

void ReadWorker::closeConnection() {
    std::promise<void> closed;
    std::future<void> done = closed.get_future();
    {
        std::scoped_lock lock(mutex_);
        waiting_.clear();
        if (running_.stop_possible())
            running_.request_stop();
        // The connection is closed on its own thread, after the stopped job has returned. The
        // reference to `closed` holds because this call waits below; called from a job, it would
        // wait for itself.
        waiting_.push_back({std::stop_source(), [&closed](ReadConnection& connection, std::stop_token) {
                                connection.close();
                                closed.set_value();
                            }});
    }
    wake_.notify_one();
    done.wait();
}

void ReadWorker::run(const QString& databasePath, std::stop_token end) {
    ReadConnection connection(databasePath);
    while (true) {
        Posted next;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, end, [this] { return !waiting_.empty(); }))
                return;
            next = std::move(waiting_.front());
            waiting_.pop_front();
            if (next.stop.stop_requested())
                continue;
            // Set under the lock that took the job out, so a caller finds it either waiting or
            // running.
            running_ = next.stop;
        }
        try {
            next.job(connection, next.stop.get_token());
        } catch (...) {
        }
        std::scoped_lock lock(mutex_);
        running_ = std::stop_source(std::nostopstate);
    }
}

} // namespace koravel
