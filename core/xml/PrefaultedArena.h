// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace koravel {

// Fresh memory handed out in order from the start of one mapping, whose pages threads of its own
// fault in a little ahead of what has been handed out. Building the tree of a large catalogue
// writes to a few hundred megabytes of memory that no one has touched yet; taking each page's
// fault where the parser first writes costs it nearly half its time, and here those faults are
// taken on other cores while it parses.
//
// Nothing handed out is ever given back on its own: the memory goes with the arena. Only the
// thread that hands out memory may call allocate and stopFaulting.
class PrefaultedArena {
public:
    // Room for `capacity` bytes of address space; pages are faulted in only as far as the
    // look-ahead reaches past what is handed out or written. Throws std::bad_alloc when the
    // system refuses the mapping.
    explicit PrefaultedArena(std::size_t capacity);
    ~PrefaultedArena();
    PrefaultedArena(const PrefaultedArena&) = delete;
    PrefaultedArena& operator=(const PrefaultedArena&) = delete;

    // `size` bytes aligned for any object, after everything handed out so far; nullptr when the
    // arena has no room left (the caller then takes memory elsewhere).
    void* allocate(std::size_t size);

    // Whether `address` is memory of this arena.
    bool contains(const void* address) const;

    // Ends the faulting, and gives back to the system the pages faulted past what was handed out.
    // Nothing is faulted in for the owner after this; allocate still works.
    void stopFaulting();

private:
    void faultAhead();
    void wakeFaulters();

    char* begin_ = nullptr;
    std::size_t capacity_ = 0;
    // How much is handed out, and how far the faulting threads have claimed pages to fault in;
    // both offsets from begin_.
    std::atomic<std::size_t> used_{0};
    std::atomic<std::size_t> claimed_{0};
    // Counts the wake-ups of the faulting threads that wait for the parser to catch up.
    std::atomic<unsigned> progress_{0};
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> faulters_;
};

} // namespace koravel
