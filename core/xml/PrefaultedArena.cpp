// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/PrefaultedArena.h"

#include <algorithm>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace koravel {
namespace {

const std::size_t pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
// A faulting thread takes this much at a time: few enough system calls, and the parser never
// waits long for one chunk.
constexpr std::size_t chunkSize = 256 * 1024;
// How far the faulting runs ahead of the parser. Pages faulted past the end of the tree are
// given back at once, but they count while they are there, so this stays small beside the tree.
constexpr std::size_t lookAhead = 4 * 1024 * 1024;
constexpr std::size_t alignment = 64;

// Faulting more than a few threads at once gains little: the kernel's page allocation is
// shared among them.
unsigned faultingThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 3u);
}

std::size_t roundUp(std::size_t size, std::size_t to) {
    return (size + to - 1) / to * to;
}

} // namespace

PrefaultedArena::PrefaultedArena(std::size_t capacity)
    : capacity_(roundUp(std::max<std::size_t>(capacity, 1), pageSize)) {
    // Address space only: MAP_NORESERVE, and no page is there until it is faulted in.
    void* mapping = ::mmap(nullptr, capacity_, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED)
        throw std::bad_alloc();
    begin_ = static_cast<char*>(mapping);
    for (unsigned i = 0, count = faultingThreads(); i < count; ++i)
        faulters_.emplace_back([this] { faultAhead(); });
}

PrefaultedArena::~PrefaultedArena() {
    stopFaulting();
    ::munmap(begin_, capacity_);
}

void* PrefaultedArena::allocate(std::size_t size) {
    const std::size_t used = used_.load(std::memory_order_relaxed);
    const std::size_t start = roundUp(used, alignment);
    if (start > capacity_ || size > capacity_ - start)
        return nullptr;
    used_.store(start + size, std::memory_order_release);
    // Waiting faulting threads learn of the progress once a chunk, not on every allocation.
    if ((start + size) / chunkSize != used / chunkSize)
        wakeFaulters();
    return begin_ + start;
}

bool PrefaultedArena::contains(const void* address) const {
    const char* const at = static_cast<const char*>(address);
    return at >= begin_ && at < begin_ + capacity_;
}

void PrefaultedArena::stopFaulting() {
    if (faulters_.empty())
        return;
    stopping_.store(true);
    wakeFaulters();
    for (std::thread& faulter : faulters_)
        faulter.join();
    faulters_.clear();
    const std::size_t keep = roundUp(used_.load(), pageSize);
    const std::size_t faulted = std::min(claimed_.load(), capacity_);
    if (faulted > keep)
        ::madvise(begin_ + keep, faulted - keep, MADV_DONTNEED);
}

void PrefaultedArena::wakeFaulters() {
    progress_.fetch_add(1);
    progress_.notify_all();
}

void PrefaultedArena::faultAhead() {
    std::size_t next = claimed_.load();
    while (!stopping_.load()) {
        const unsigned progress = progress_.load();
        const std::size_t limit = std::min(capacity_, used_.load(std::memory_order_acquire) + lookAhead);
        if (next >= limit) {
            if (next >= capacity_)
                return;
            progress_.wait(progress);
            next = claimed_.load();
            continue;
        }
        if (!claimed_.compare_exchange_weak(next, next + chunkSize))
            continue;
        // Faults the pages in as a write would, without touching what they hold: the parser may
        // be writing to the first of them already.
        ::madvise(begin_ + next, std::min(chunkSize, capacity_ - next), MADV_POPULATE_WRITE);
        next = claimed_.load();
    }
}

} // namespace koravel
