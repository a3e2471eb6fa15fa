// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/catalogue/SaveQueue.h"

#include "core/Error.h"
#include "core/xml/XmlFile.h"

#include <utility>

namespace koravel {

// Passes whole-file writes to a worker thread through a single waiting slot. enqueue() fills the
// slot and wakes work(), which writes with the mutex released and posts a failure back to this
// object's thread, where report() drops it if it is out of date. The mutex guards the slot and the
// two flags, and one condition variable signals both new work and finished writes. worker_ is
// declared last, so the thread starts when the members it uses exist.
SaveQueue::SaveQueue(QObject* parent) : QObject(parent), worker_([this] { work(); }) {}

SaveQueue::~SaveQueue() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void SaveQueue::enqueue(const QString& path, std::function<QByteArray()> bytes) {
    {
        const std::lock_guard lock(mutex_);
        // Replaces a job that still waits: if 2 and 3 are queued while 1 is being written, 2 never
        // reaches the disk.
        waiting_ = Job{path, std::move(bytes), ++queued_};
    }
    changed_.notify_all();
}

void SaveQueue::waitUntilWritten() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !waiting_ && !writing_; });
}

void SaveQueue::forgetFailures() {
    // Numbers only grow, so a report of any write queued up to now fails the test in report().
    forgotten_ = queued_;
}

void SaveQueue::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return waiting_ || stopping_; });
        // Stopping still writes what waits: it may be the last change.
        if (!waiting_)
            return;
        Job job = std::move(*waiting_);
        waiting_.reset();
        // Set under the same lock that emptied the slot, so waitUntilWritten() cannot find both
        // clear before the write is done.
        writing_ = true;
        lock.unlock();
        std::optional<QString> failure;
        try {
            XmlFile::replace(job.path, job.bytes());
        } catch (const Error& error) {
            failure = error.message();
        } catch (const std::exception& error) {
            failure = QString::fromLocal8Bit(error.what());
        } catch (...) {
            failure = QStringLiteral("无法保存“%1”").arg(job.path);
        }
        // Let go of the text before saying the write is done, so that the document can fill its
        // buffer again.
        job.bytes = {};
        if (failure) {
            // The number travels with the message because newer writes may be queued before the
            // call is delivered.
            QMetaObject::invokeMethod(
                this, [this, number = job.number, message = *failure] { report(number, message); },
                Qt::QueuedConnection);
        }
        lock.lock();
        writing_ = false;
        changed_.notify_all();
    }
}

void SaveQueue::report(std::uint64_t number, const QString& message) {
    if (number == queued_ && number > forgotten_)
        emit failed(message);
}

} // namespace koravel
