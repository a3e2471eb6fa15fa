// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/xml/PageFaulter.h"

#include "tests/core/xml/Residency.h"

#include <gtest/gtest.h>

#include <cstring>

#include <sys/mman.h>

namespace koravel {
namespace {

constexpr std::size_t megabyte = std::size_t(1) << 20;

// Fresh memory of its own, as a large buffer of the heap is.
class Mapping {
public:
    explicit Mapping(std::size_t size)
        : size_(size), begin_(static_cast<char*>(::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                                                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))) {}
    ~Mapping() { ::munmap(begin_, size_); }
    char* begin() const { return begin_; }

private:
    std::size_t size_;
    char* begin_;
};

// A range that starts inside a page, as a heap buffer after its header does: the faulting follows
// the owner, never runs far ahead, keeps what the owner wrote, and gives back only whole pages
// past what the owner keeps.
TEST(PageFaulter, FaultsAheadOfTheOwnerAndGivesBackOnlyWhatIsPastTheKeptBytes) {
    if (!test::faultsInOnRequest())
        GTEST_SKIP() << "this system faults no pages in on request";
    Mapping mapping(128 * megabyte);
    char* const begin = mapping.begin() + 100;
    const std::size_t size = 128 * megabyte - 100;
    PageFaulter faulter(begin, size);
    ASSERT_TRUE(test::becomesResident(begin + megabyte));
    EXPECT_FALSE(test::isResident(begin + 64 * megabyte)) << "the faulting runs far ahead";

    std::memset(begin, 'x', 8 * megabyte);
    faulter.reached(8 * megabyte);
    EXPECT_TRUE(test::becomesResident(begin + 10 * megabyte));

    faulter.stop(8 * megabyte + 1);
    EXPECT_EQ(begin[8 * megabyte - 1], 'x');
    EXPECT_TRUE(test::isResident(begin + 8 * megabyte));
    EXPECT_FALSE(test::isResident(begin + 10 * megabyte));
    EXPECT_FALSE(test::isResident(mapping.begin() + 128 * megabyte - 1));
}

// Stopping without giving back, as when the owner's memory has moved elsewhere, leaves every page
// as it was.
TEST(PageFaulter, StoppingWithEverythingKeptGivesNothingBack) {
    if (!test::faultsInOnRequest())
        GTEST_SKIP() << "this system faults no pages in on request";
    Mapping mapping(64 * megabyte);
    {
        PageFaulter faulter(mapping.begin(), 64 * megabyte);
        faulter.reached(megabyte);
        ASSERT_TRUE(test::becomesResident(mapping.begin() + 2 * megabyte));
    }
    EXPECT_TRUE(test::isResident(mapping.begin() + 2 * megabyte));
}

} // namespace
} // namespace koravel
