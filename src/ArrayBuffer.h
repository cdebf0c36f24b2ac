#pragma once

#include <cstddef>

namespace Brisvane {

// One GL array buffer of raw bytes, for attributes that are not plain float
// lists or that are rewritten every frame (the dust's quad, centres and
// colours). Needs a current context for its whole life.
class ArrayBuffer {
public:
    // Creates the buffer with `capacity` bytes of storage for `usage` (a GL
    // enum), filled from `data` or left undefined when `data` is null.
    ArrayBuffer(std::size_t capacity, const void* data, unsigned int usage);
    ~ArrayBuffer();
    ArrayBuffer(const ArrayBuffer&) = delete;
    ArrayBuffer& operator=(const ArrayBuffer&) = delete;

    // Orphans the storage (so the driver need not wait for a draw that still
    // reads it) and writes `bytes` bytes of `data` at its start; `bytes` must
    // not exceed the capacity.
    void stream(std::size_t bytes, const void* data);
    // Enables attribute `location` and feeds it from this buffer, tightly
    // packed from the start: `components` values of GL type `type` each.
    void feedAttribute(unsigned int location, int components, unsigned int type, bool normalised);

    unsigned int id = 0; // the buffer object name

private:
    std::size_t capacity;
    unsigned int usage;
};

} // namespace Brisvane
