// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <functional>

namespace koravel {

// Runs task(0) … task(count - 1) on up to `threads` threads, the caller's among them, and returns
// when all are done. The tasks are handed out in order, one at a time. The first exception a task
// throws stops the handing out and is thrown again here once the running tasks are done.
void runInParallel(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& task);

// How many threads a piece of work that keeps every core busy should use: the cores, up to eight.
unsigned parallelThreads();

} // namespace koravel
