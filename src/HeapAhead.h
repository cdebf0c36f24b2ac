#pragma once

#include <cstddef>
#include <thread>
#include <vector>

namespace Brisvane {

// Touching, beside the window's opening, the memory that start-up's large
// allocations will be given. The graphics driver allocates every texture
// with malloc and fills it (the shadow map's two 4096 x 4096 depth textures
// are 64 MB each): on fresh pages each first touch is a page fault, which on
// the main thread cost about as long as the uploads themselves. Here one
// block of heap is allocated on the main thread (the driver's own heap, with
// malloc told to serve large blocks from it too), worker threads touch its
// pages while the window opens, and `release` hands the block back to malloc
// with the pages kept, so that the driver's textures are cut from touched
// memory. Nothing shown or computed depends on it; without workers, or with
// little address space, it does nothing.
class HeapAhead {
public:
    // Allocates `bytes` and starts touching them.
    explicit HeapAhead(std::size_t bytes);
    // Waits for the workers and frees the block, keeping its pages for the
    // large allocations that follow. Once; later calls do nothing.
    void release();
    // Releases, then lets malloc return freed memory from the heap's top and
    // map large blocks again as by default, and gives the free pages of the
    // heap back to the system.
    ~HeapAhead();
    HeapAhead(const HeapAhead&) = delete;
    HeapAhead& operator=(const HeapAhead&) = delete;

    // The block while it is held (allocated and not yet released), else null.
    const char* heldBlock() const { return block; }

private:
    char* block = nullptr;
    bool policyChanged = false;
    std::vector<std::thread> workers;
};

} // namespace Brisvane
