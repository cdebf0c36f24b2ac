// Memory touched ahead: the block's pages are resident by the time it is
// released, and the large allocations that follow are cut from them, not
// from fresh mappings.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "HeapAhead.h"
#include "TestSupport.h"

using namespace Brisvane;

namespace {

constexpr std::size_t megabyte = std::size_t(1) << 20;

// How many of the pages of [begin, begin + bytes) are in memory.
std::size_t residentPages(const char* begin, std::size_t bytes) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(begin) / page * page;
    const std::size_t length = reinterpret_cast<std::uintptr_t>(begin) + bytes - first;
    std::vector<unsigned char> pages((length + page - 1) / page);
    EXPECT_EQ(mincore(reinterpret_cast<void*>(first), length, pages.data()), 0);
    std::size_t resident = 0;
    for (unsigned char flags : pages)
        resident += flags & 1;
    return resident;
}

bool inside(const void* pointer, const char* begin, std::size_t bytes) {
    const char* p = static_cast<const char*>(pointer);
    return p >= begin && p < begin + bytes;
}

#if defined(__SANITIZE_ADDRESS__)
#define SKIP_UNDER_ADDRESS_SANITIZER() GTEST_SKIP() << "AddressSanitizer has its own allocator"
#else
#define SKIP_UNDER_ADDRESS_SANITIZER()
#endif

TEST(HeapAhead, LargeAllocationsAfterReleaseAreCutFromTheTouchedBlock) {
    SKIP_UNDER_ADDRESS_SANITIZER();
    const std::size_t bytes = 48 * megabyte;
    const char* block = nullptr;
    {
        HeapAhead ahead(bytes);
        block = ahead.heldBlock();
        ASSERT_NE(block, nullptr) << "nothing held on a machine with more than one core";
        ahead.release();
        EXPECT_EQ(ahead.heldBlock(), nullptr);
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        // All of it but what malloc's own bookkeeping at the ends may have put back.
        EXPECT_GE(residentPages(block, bytes), bytes / page - 2);
        // Two of the size of a 4096 x 4096 depth texture at a quarter scale,
        // as the driver asks for them.
        void* first = nullptr;
        void* second = nullptr;
        ASSERT_EQ(posix_memalign(&first, 64, 16 * megabyte), 0);
        ASSERT_EQ(posix_memalign(&second, 64, 16 * megabyte), 0);
        EXPECT_TRUE(inside(first, block, bytes));
        EXPECT_TRUE(inside(second, block, bytes));
        std::free(first);
        std::free(second);
    }
}

TEST(HeapAhead, HoldsNothingUnderATightAddressSpaceLimitOrForNoBytes) {
    SKIP_UNDER_ADDRESS_SANITIZER();
    EXPECT_EQ(HeapAhead(0).heldBlock(), nullptr);
    const testsupport::ScopedAddressSpaceLimit tight(3ULL << 30);
    HeapAhead ahead(16 * megabyte);
    EXPECT_EQ(ahead.heldBlock(), nullptr);
    ahead.release();
}

} // namespace
