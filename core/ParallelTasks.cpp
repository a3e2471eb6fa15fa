// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/ParallelTasks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace koravel {

// Workers claim indexes from one shared atomic counter, so no index runs twice, and every helper
// is joined before a failure is rethrown.
void runInParallel(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& task) {
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto work = [&] {
        try {
            for (std::size_t i; (i = next++) < count;)
                task(i);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
            // Moving the counter to the end makes the other workers' next claim fail, while tasks
            // already running finish.
            next = count;
        }
    };
    std::vector<std::thread> helpers;
    // The caller is one worker: 3 tasks on 8 threads start 2 helpers.
    const std::size_t helping =
        std::min<std::size_t>(std::max(threads, 1u), std::max<std::size_t>(count, 1)) - 1;
    for (std::size_t i = 0; i < helping; ++i)
        helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers)
        helper.join();
    if (failure)
        std::rethrow_exception(failure);
}

unsigned parallelThreads() {
    // hardware_concurrency() may return 0 when unknown.
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

} // namespace koravel
