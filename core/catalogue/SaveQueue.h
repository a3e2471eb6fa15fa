// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace koravel {

// Writes whole files on a thread of its own (XmlFile::replace: atomic and synced), so that the
// window goes on while the disk works. Each write holds the whole file, so a write queued while
// another is under way takes the place of any still waiting: writes reach the disk in the order
// they were queued, and the last one queued always does. Made, used and destroyed on one thread.
class SaveQueue : public QObject {
    Q_OBJECT
public:
    explicit SaveQueue(QObject* parent = nullptr);
    // Waits for the write under way and the one waiting.
    ~SaveQueue() override;

    SaveQueue(const SaveQueue&) = delete;
    SaveQueue& operator=(const SaveQueue&) = delete;

    // `bytes` is called on the writing thread, for the file's content.
    void enqueue(const QString& path, std::function<QByteArray()> bytes);

    // Blocks until every write queued so far is done.
    void waitUntilWritten();

    // Drops the reports of failed writes not yet delivered, for a caller that writes the file
    // again itself and reports that.
    void forgetFailures();

signals:
    // A write failed with this message (the file as it was is whole). Delivered on the queue's
    // thread, and only while nothing has been queued after the failed write: a later write holds
    // everything the failed one did and reports for itself.
    void failed(const QString& message);

private:
    struct Job {
        QString path;
        std::function<QByteArray()> bytes;
        std::uint64_t number = 0;
    };

    void work();
    void report(std::uint64_t number, const QString& message);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Job> waiting_;
    bool writing_ = false;
    bool stopping_ = false;
    // Touched by the queue's own thread only.
    std::uint64_t queued_ = 0;
    std::uint64_t forgotten_ = 0;
    std::thread worker_;
};

} // namespace koravel
