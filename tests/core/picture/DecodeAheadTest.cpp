// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/picture/DecodeAhead.h"
#include "core/Error.h"

#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace koravel {
namespace {

// QImage compares by content, so two separate calls with the same colour give equal images and the
// tests can compare against a fresh one.
QImage filled(QColor colour) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Keeps every thread of the global pool busy until released, so that nothing queued behind it
// starts.
class BusyPool {
public:
    // Queues as many blocking tasks as the pool has threads. Priority 2 starts them before waiting
    // work of lower priority.
    BusyPool() {
        for (int i = 0; i < QThreadPool::globalInstance()->maxThreadCount(); ++i)
            QThreadPool::globalInstance()->start(
                [this] {
                    std::unique_lock lock(mutex_);
                    // The predicate covers spurious wake-ups and a task that starts after the
                    // release, which then does not wait at all.
                    released_.wait(lock, [this] { return free_; });
                },
                2);
    }
    // The tasks use this object's mutex and flag, so the destructor must wait for them before the
    // members go away. Waiting also lets anything queued behind them run.
    ~BusyPool() {
        {
            const std::lock_guard lock(mutex_);
            free_ = true;
        }
        released_.notify_all();
        QThreadPool::globalInstance()->waitForDone();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool free_ = false;
};

TEST(DecodeAhead, GivesTheImageOnceFromWhicheverThreadRanIt) {
    std::atomic<int> runs = 0;
    DecodeAhead ahead([&runs] {
        ++runs;
        return filled(Qt::red);
    });
    // Let a worker take it, most of the time.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(ahead.take(), filled(Qt::red));
    EXPECT_EQ(runs, 1);
}

TEST(DecodeAhead, RunsOnTheCallerWhenThePoolIsBusyAndNeverTwice) {
    std::atomic<int> runs = 0;
    Qt::HANDLE ranOn = nullptr;
    {
        BusyPool busy;
        DecodeAhead ahead([&] {
            ++runs;
            ranOn = QThread::currentThreadId();
            return filled(Qt::green);
        });
        EXPECT_EQ(ahead.take(), filled(Qt::green));
        EXPECT_EQ(ranOn, QThread::currentThreadId());
    }
    // The worker that reaches the queued decode after the pool is free finds it done.
    EXPECT_EQ(runs, 1);
}

TEST(DecodeAhead, PassesTheDecodersErrorToTheCaller) {
    DecodeAhead ahead([]() -> QImage { throw Error(QStringLiteral("坏图片")); });
    try {
        // take() throws on the calling thread, even if a worker ran the decoder.
        ahead.take();
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.message(), QStringLiteral("坏图片"));
    }
}

TEST(DecodeAhead, DroppedUnclaimedNeverRuns) {
    std::atomic<int> runs = 0;
    {
        // Locals are destroyed in reverse order: the decode is dropped while the pool is still
        // blocked, and then the pool is released and drained. Swapping the two declarations would
        // let it run.
        BusyPool busy;
        DecodeAhead ahead([&runs] {
            ++runs;
            return QImage();
        });
    }
    EXPECT_EQ(runs, 0);
}

} // namespace
} // namespace koravel
