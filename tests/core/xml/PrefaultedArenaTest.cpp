// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/PrefaultedArena.h"

#include "tests/core/xml/Residency.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace koravel {
namespace {

constexpr std::size_t megabyte = std::size_t(1) << 20;

TEST(PrefaultedArena, HandsOutAlignedMemoryInOrderUntilFull) {
    PrefaultedArena arena(megabyte);
    std::vector<char*> blocks;
    for (const std::size_t size : {std::size_t(1), std::size_t(100), std::size_t(32768), std::size_t(7)}) {
        auto* block = static_cast<char*>(arena.allocate(size));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
        EXPECT_TRUE(arena.contains(block));
        EXPECT_TRUE(arena.contains(block + size - 1));
        if (!blocks.empty()) {
            EXPECT_GE(block, blocks.back() + 1);
        }
        std::memset(block, static_cast<int>(size), size);
        blocks.push_back(block);
    }
    EXPECT_EQ(blocks[1][99], char(100));
    EXPECT_EQ(blocks[2][0], char(32768 % 256));
    EXPECT_EQ(arena.allocate(megabyte), nullptr);
    EXPECT_NE(arena.allocate(1000), nullptr);
    int onTheStack = 0;
    EXPECT_FALSE(arena.contains(&onTheStack));
}

// What is handed out is found faulted in before it is written, and the pages faulted past the
// last allocation are given back when the faulting stops: they would only add to the memory the
// program holds.
TEST(PrefaultedArena, FaultsAheadOfWhatIsHandedOutAndGivesBackWhatWasNotNeeded) {
    if (!test::faultsInOnRequest())
        GTEST_SKIP() << "this system faults no pages in on request";
    PrefaultedArena arena(256 * megabyte);
    auto* first = static_cast<char*>(arena.allocate(64 * 1024));
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(test::becomesResident(first + megabyte));
    EXPECT_FALSE(test::isResident(first + 128 * megabyte)) << "the faulting runs far ahead";

    auto* next = static_cast<char*>(arena.allocate(8 * megabyte));
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(test::becomesResident(next + 8 * megabyte - 1));
    std::memset(next, 'x', 8 * megabyte);

    arena.stopFaulting();
    EXPECT_TRUE(test::isResident(next + 8 * megabyte - 1));
    EXPECT_FALSE(test::isResident(next + 8 * megabyte + 2 * megabyte));
    EXPECT_EQ(next[8 * megabyte - 1], 'x');
    EXPECT_NE(arena.allocate(100), nullptr);
}

// Many small allocations written at once while the faulting threads work beside them: every
// byte keeps what was written.
TEST(PrefaultedArena, MemoryWrittenWhileFaultingGoesOnKeepsItsContent) {
    PrefaultedArena arena(64 * megabyte);
    std::vector<std::uint32_t*> blocks;
    for (std::uint32_t i = 0; i < 100000; ++i) {
        auto* block = static_cast<std::uint32_t*>(arena.allocate(100 * sizeof(std::uint32_t)));
        ASSERT_NE(block, nullptr);
        for (int j = 0; j < 100; ++j)
            block[j] = i;
        blocks.push_back(block);
    }
    arena.stopFaulting();
    for (std::uint32_t i = 0; i < blocks.size(); ++i) {
        ASSERT_EQ(blocks[i][0], i);
        ASSERT_EQ(blocks[i][99], i);
    }
}

} // namespace
} // namespace koravel
