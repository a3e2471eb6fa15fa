// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

namespace koravel::test {

// Whether this system faults pages in on request (MADV_POPULATE_WRITE, Linux 5.14 and later).
inline bool faultsInOnRequest() {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void* probe = ::mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const bool faulted = probe != MAP_FAILED && ::madvise(probe, page, MADV_POPULATE_WRITE) == 0;
    if (probe != MAP_FAILED)
        ::munmap(probe, page);
    return faulted;
}

// Whether the page that holds `address` is in memory.
inline bool isResident(const void* address) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    void* start = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(address) / page * page);
    unsigned char state = 0;
    return ::mincore(start, page, &state) == 0 && (state & 1) != 0;
}

// Whether it comes into memory within a few seconds, while other threads fault pages in.
inline bool becomesResident(const void* address) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!isResident(address)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace koravel::test
