// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace koravel {

// Faults the pages of a range of fresh memory in on threads of its own, a little ahead of how far
// its owner has written, so that the owner's writes find them there. Loading a large catalogue
// writes to a few hundred megabytes that no one has touched yet; taking each page's fault where
// the loading thread first writes costs it nearly half its time, and here those faults are taken
// on other cores meanwhile. The faulting never changes what the memory holds.
//
// Only the owner calls reached and stop.
class PageFaulter {
public:
    // The range must stay the owner's until stop or the destructor returns.
    PageFaulter(char* begin, std::size_t size);
    // Stops the faulting, giving nothing back.
    ~PageFaulter();
    PageFaulter(const PageFaulter&) = delete;
    PageFaulter& operator=(const PageFaulter&) = delete;

    // The owner has written as far as `offset` from the start of the range.
    void reached(std::size_t offset);

    // Ends the faulting, and gives the pages faulted past the first `keep` bytes back to the
    // system: what they held is lost, and they come back as zeros when written again.
    void stop(std::size_t keep);

private:
    void faultAhead();
    void wake();

    char* begin_;
    std::size_t size_;
    std::atomic<std::size_t> reached_{0};
    // How far the faulting threads have claimed pages to fault in.
    std::atomic<std::size_t> claimed_{0};
    // Counts the wake-ups of the faulting threads that wait for the owner to catch up.
    std::atomic<unsigned> progress_{0};
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
};

} // namespace koravel
