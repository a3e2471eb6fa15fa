// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/XmlMemory.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <sys/mman.h>

namespace koravel {
namespace {

// Hands pugixml its memory by moving an offset through large aligned regions, with blocks of
// largestBlock or more left to malloc. Each region counts its live blocks and is unmapped when the
// count falls to zero; space freed earlier is not reused. The mutex guards the current region, the
// region list and the counts, so allocate and deallocate may run on different threads.
constexpr std::uintptr_t regionSize = std::uintptr_t(32) << 20;
constexpr std::size_t largestBlock = std::size_t(1) << 20;
constexpr std::size_t alignment = 16;

// At the start of every region, which is aligned to its size: a block's region is its address
// rounded down.
struct Region {
    std::size_t used;
    std::size_t live;
};

// Rounded up so that the first block after the header is aligned too.
constexpr std::size_t regionStart = (sizeof(Region) + alignment - 1) & ~(alignment - 1);

std::mutex mutex;
Region* current = nullptr;
// Every region mapped, so that a block from the heap is told from one of ours.
std::vector<std::uintptr_t> regions;

Region* mapRegion() {
    // Twice the size, then trimmed to an aligned region of the size.
    void* mapped = mmap(nullptr, 2 * regionSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    // Mapping double the size guarantees an aligned region inside. If start lies 16 MB past a 32
    // MB boundary, aligned is 16 MB further on, and 16 MB is trimmed from each end.
    const std::uintptr_t aligned = (start + regionSize - 1) & ~(regionSize - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::uintptr_t end = start + 2 * regionSize; end > aligned + regionSize)
        munmap(reinterpret_cast<void*>(aligned + regionSize), end - aligned - regionSize);
    madvise(reinterpret_cast<void*>(aligned), regionSize, MADV_HUGEPAGE);
    regions.push_back(aligned);
    return new (reinterpret_cast<void*>(aligned)) Region{regionStart, 0};
}

void unmapRegion(Region* region) {
    const auto address = reinterpret_cast<std::uintptr_t>(region);
    regions.erase(std::find(regions.begin(), regions.end(), address));
    munmap(region, regionSize);
}

void* allocate(std::size_t size) {
    if (size >= largestBlock)
        return std::malloc(size);
    // Rounds up to the alignment: 20 bytes take 32. The result is at most 1 MB, so a fresh region
    // has room for it.
    const std::size_t needed = (size + alignment - 1) & ~(alignment - 1);
    const std::lock_guard lock(mutex);
    if (current == nullptr || current->used + needed > regionSize) {
        Region* fresh = mapRegion();
        if (fresh == nullptr)
            return nullptr;
        if (current != nullptr && current->live == 0)
            unmapRegion(current);
        current = fresh;
    }
    void* block = reinterpret_cast<char*>(current) + current->used;
    current->used += needed;
    ++current->live;
    return block;
}

void deallocate(void* block) {
    if (block == nullptr)
        return;
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(block) & ~(regionSize - 1);
    {
        const std::lock_guard lock(mutex);
        // The header may be read only once the address is known to be a region's; for a heap block
        // it could point at unrelated or unmapped memory.
        if (std::find(regions.begin(), regions.end(), address) != regions.end()) {
            auto* region = reinterpret_cast<Region*>(address);
            if (--region->live == 0) {
                // Cleared before unmapping, or the next allocate would use a region that is gone.
                if (region == current)
                    current = nullptr;
                unmapRegion(region);
            }
            return;
        }
    }
    std::free(block);
}

} // namespace

void XmlMemory::install() {
    static std::once_flag once;
    std::call_once(once, [] { pugi::set_memory_management_functions(allocate, deallocate); });
}

} // namespace koravel
