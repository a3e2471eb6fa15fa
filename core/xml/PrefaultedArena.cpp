// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/PrefaultedArena.h"

#include <algorithm>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace koravel {
namespace {

// Hands out memory by moving one mark, used_, through a single mapping, and reports each move to
// the PageFaulter, which works ahead of it. Stopping the faulter leaves the mapping and the mark
// as they are, so memory can still be handed out afterwards.
constexpr std::size_t alignment = 64;

std::size_t roundUp(std::size_t size, std::size_t to) {
    return (size + to - 1) / to * to;
}

} // namespace

// A capacity of 0 becomes one page, as mmap refuses an empty mapping.
PrefaultedArena::PrefaultedArena(std::size_t capacity)
    : capacity_(
          roundUp(std::max<std::size_t>(capacity, 1), static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)))) {
    // Address space only: MAP_NORESERVE, and no page is there until it is faulted in.
    void* mapping = ::mmap(nullptr, capacity_, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED)
        throw std::bad_alloc();
    begin_ = static_cast<char*>(mapping);
    faulter_.emplace(begin_, capacity_);
}

PrefaultedArena::~PrefaultedArena() {
    // The faulting threads must be joined before the range they work on is unmapped.
    faulter_.reset();
    ::munmap(begin_, capacity_);
}

void* PrefaultedArena::allocate(std::size_t size) {
    // After 70 bytes the next block starts at 128.
    const std::size_t start = roundUp(used_, alignment);
    // Comparing with the room left avoids an overflow in start + size. A refused request leaves
    // used_ alone, so a smaller one may still fit.
    if (start > capacity_ || size > capacity_ - start)
        return nullptr;
    used_ = start + size;
    if (faulter_)
        faulter_->reached(used_);
    return begin_ + start;
}

bool PrefaultedArena::contains(const void* address) const {
    const char* const at = static_cast<const char*>(address);
    return at >= begin_ && at < begin_ + capacity_;
}

void PrefaultedArena::stopFaulting() {
    if (!faulter_)
        return;
    faulter_->stop(used_);
    faulter_.reset();
}

} // namespace koravel
