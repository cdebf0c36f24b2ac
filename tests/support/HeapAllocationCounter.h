#pragma once

// Counts the program's heap allocations while asked to, by replacing the
// global operator new and delete. Include it in exactly one source file of a
// test program: it defines those operators for the whole program.

#include <atomic>
#include <cstdlib>
#include <new>

namespace testsupport {

// Counts the allocations made between construction and count().
class HeapAllocationCounter {
public:
    HeapAllocationCounter() {
        allocations() = 0;
        counting() = true;
    }
    ~HeapAllocationCounter() { counting() = false; }
    HeapAllocationCounter(const HeapAllocationCounter&) = delete;
    HeapAllocationCounter& operator=(const HeapAllocationCounter&) = delete;

    // Stops counting and returns how many allocations were made.
    long count() {
        counting() = false;
        return allocations().load();
    }

    static std::atomic<bool>& counting() {
        static std::atomic<bool> on{false};
        return on;
    }
    static std::atomic<long>& allocations() {
        static std::atomic<long> made{0};
        return made;
    }
};

} // namespace testsupport

// The replaced pair hands out malloc's memory and gives it back to free, which
// the compiler cannot see matches.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (testsupport::HeapAllocationCounter::counting())
        ++testsupport::HeapAllocationCounter::allocations();
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
// The other forms too, so that whatever any library allocates with one of
// them is given back to the same allocator (the sanitizers check the pairs).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept { return operator new(size, nothrow); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
