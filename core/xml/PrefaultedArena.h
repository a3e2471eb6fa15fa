// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/xml/PageFaulter.h"

#include <cstddef>
#include <optional>

namespace koravel {

// Fresh memory handed out in order from the start of one mapping, whose pages a PageFaulter
// faults in a little ahead of what has been handed out: a parser building a large tree finds its
// pages there.
//
// Nothing handed out is ever given back on its own: the memory goes with the arena. Only the
// thread that hands out memory may call allocate and stopFaulting.
class PrefaultedArena {
public:
    // Room for `capacity` bytes of address space; pages are faulted in only a little past what is
    // handed out. Throws std::bad_alloc when the system refuses the mapping.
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
    char* begin_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    std::optional<PageFaulter> faulter_;
};

} // namespace koravel
