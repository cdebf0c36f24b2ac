#pragma once

// The readers take file names, so each fuzz input is written to a file of
// this process first (under TMPDIR, /tmp by default).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace fuzzsupport {

// Writes `size` bytes to this process's file with `extension`; returns its path.
inline std::string writeInput(const std::uint8_t* data, std::size_t size, const char* extension) {
    static const std::string folder = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    const std::string path = folder + "/hollowbrake-fuzz-" + std::to_string(getpid()) + extension;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    return path;
}

// Stops the run as a finding when a reader broke its promise.
inline void require(bool promise) {
    if (!promise)
        __builtin_trap();
}

} // namespace fuzzsupport
