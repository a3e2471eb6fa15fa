// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/HugePages.h"

#include <cstdint>

#include <sys/mman.h>

namespace koravel {

void preferHugePages(void* data, std::size_t size) {
    constexpr std::uintptr_t hugePage = 2 * 1024 * 1024;
    if (size < 4 * hugePage)
        return;
    // Only the whole huge pages inside the buffer: the advice must not reach memory beside it.
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t end = (start + size) & ~(hugePage - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

} // namespace koravel
