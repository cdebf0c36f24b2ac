#include "HeapAhead.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace Brisvane {

namespace {

// Touching pages is the kernel's work of clearing them: a few workers share it.
constexpr unsigned mostWorkers = 4;
// malloc's own defaults (glibc), put back once start-up is over.
constexpr int defaultMmapMax = 65536;
constexpr int defaultTrimThreshold = 128 * 1024;

// Under an address-space limit (`ulimit -v`) or a data limit the block would
// take room that the driver and the loaders need.
bool limitsAreAmple(std::size_t bytes) {
    constexpr unsigned long long leastAddressSpace = 4ULL << 30;
    struct rlimit limit {};
    const bool addressSpace = getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
                              limit.rlim_cur >= leastAddressSpace;
    const bool data = getrlimit(RLIMIT_DATA, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
                      limit.rlim_cur >= 4 * static_cast<unsigned long long>(bytes);
    return addressSpace && data;
}

void touch(char* begin, std::size_t bytes, std::size_t page) {
    for (std::size_t offset = 0; offset < bytes; offset += page)
        begin[offset] = 0;
}

} // namespace

HeapAhead::HeapAhead(std::size_t bytes) {
    const unsigned cores = std::thread::hardware_concurrency();
    if (bytes == 0 || cores < 2 || !limitsAreAmple(bytes))
        return;
    // Large blocks come from the heap (not from mappings of their own, which
    // would be fresh pages again), and freeing them keeps the pages.
    policyChanged = mallopt(M_MMAP_MAX, 0) == 1 && mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * bytes)) == 1;
    if (!policyChanged)
        return;
    block = static_cast<char*>(std::malloc(bytes));
    if (!block)
        return;
    const std::size_t page = static_cast<std::size_t>(std::max(4096L, sysconf(_SC_PAGESIZE)));
    const unsigned count = std::min(mostWorkers, cores - 1);
    const std::size_t share = (bytes / count + page - 1) / page * page;
    try {
        for (std::size_t begin = 0; begin < bytes; begin += share)
            workers.emplace_back(touch, block + begin, std::min(share, bytes - begin), page);
    } catch (const std::system_error&) {
        // The pages not touched are touched where they are first used, as always.
    }
}

void HeapAhead::release() {
    for (std::thread& worker : workers)
        worker.join();
    workers.clear();
    std::free(block);
    block = nullptr;
}

HeapAhead::~HeapAhead() {
    release();
    if (policyChanged) {
        mallopt(M_MMAP_MAX, defaultMmapMax);
        mallopt(M_TRIM_THRESHOLD, defaultTrimThreshold);
        // What start-up did not take (a driver that keeps its textures
        // elsewhere takes none of it) goes back to the system.
        malloc_trim(0);
    }
}

} // namespace Brisvane
