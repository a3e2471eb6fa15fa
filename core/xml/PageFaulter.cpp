// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/PageFaulter.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#include <sys/mman.h>
#include <unistd.h>

namespace koravel {
namespace {

const std::size_t pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
// A faulting thread takes this much at a time: few enough system calls, and the owner never
// waits long for one chunk.
constexpr std::size_t chunkSize = 256 * 1024;
// How far the faulting runs ahead of the owner. Pages faulted past what the owner ends up using
// are given back, but they count while they are there, so this stays small.
constexpr std::size_t lookAhead = 4 * 1024 * 1024;

// More than a few threads gain little: the kernel's page allocation is shared among them.
unsigned faultingThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 3u);
}

} // namespace

PageFaulter::PageFaulter(char* begin, std::size_t size) : begin_(begin), size_(size) {
    try {
        for (unsigned i = 0, count = faultingThreads(); i < count; ++i)
            threads_.emplace_back([this] { faultAhead(); });
    } catch (const std::system_error&) {
        // With fewer threads, or none, the owner takes the rest of the faults where it writes.
    }
}

PageFaulter::~PageFaulter() {
    stop(size_);
}

void PageFaulter::reached(std::size_t offset) {
    const std::size_t before = reached_.exchange(offset);
    // Waiting threads learn of the progress once a chunk, not on every step.
    if (offset / chunkSize != before / chunkSize)
        wake();
}

void PageFaulter::stop(std::size_t keep) {
    if (threads_.empty())
        return;
    stopping_.store(true);
    wake();
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
    // Whole pages only: the page that holds the last kept byte stays.
    const auto address = reinterpret_cast<std::uintptr_t>(begin_ + std::min(keep, size_));
    const auto firstFree = (address + pageSize - 1) / pageSize * pageSize;
    const auto faultedEnd =
        reinterpret_cast<std::uintptr_t>(begin_ + std::min(claimed_.load(), size_)) / pageSize * pageSize;
    if (faultedEnd > firstFree)
        ::madvise(reinterpret_cast<void*>(firstFree), faultedEnd - firstFree, MADV_DONTNEED);
}

void PageFaulter::wake() {
    progress_.fetch_add(1);
    progress_.notify_all();
}

void PageFaulter::faultAhead() {
    std::size_t next = claimed_.load();
    while (!stopping_.load()) {
        const unsigned progress = progress_.load();
        const std::size_t limit = std::min(size_, reached_.load() + lookAhead);
        if (next >= limit) {
            if (next >= size_)
                return;
            progress_.wait(progress);
            next = claimed_.load();
            continue;
        }
        if (!claimed_.compare_exchange_weak(next, next + chunkSize))
            continue;
        // Faults the pages in as a write would, without touching what they hold: the owner may
        // be writing to the first of them already, and the page where the range starts may hold
        // other memory of the program too.
        const auto start = reinterpret_cast<std::uintptr_t>(begin_ + next) / pageSize * pageSize;
        const auto end = reinterpret_cast<std::uintptr_t>(begin_ + std::min(next + chunkSize, size_));
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
        next = claimed_.load();
    }
}

} // namespace koravel
