#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace Brisvane {

// The contents of the regular file at `path`, as many bytes as its size gave
// when it was opened (a file that grows meanwhile is not read further). Empty
// when it cannot be opened or is not a regular file: a directory, a FIFO, a
// device, a socket or a symlink to one. Never blocks on a FIFO.
std::optional<std::vector<char>> readRegularFile(const std::string& path);

// A read-only C stream over a regular file's contents, read whole when it is
// opened (readRegularFile); closes the stream when it goes. Null when the file
// could not be read.
class FileHandle {
public:
    explicit FileHandle(std::optional<std::vector<char>> contents);
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    std::FILE* get() const { return stream; }
    explicit operator bool() const { return stream != nullptr; }

private:
    std::vector<char> bytes; // what the stream reads; lives as long as it
    std::FILE* stream = nullptr;
};

// Opens `path` for reading as a stream over its contents (see FileHandle).
inline FileHandle openFile(const std::string& path) { return FileHandle(readRegularFile(path)); }

// Bytes left between the current position and the end of the file (0 when
// the file cannot tell); the position is kept.
inline std::size_t remainingBytes(std::FILE* file) {
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return end > here ? static_cast<std::size_t>(end - here) : 0;
}

// Little-endian integers inside a header that was read as bytes.
inline std::uint16_t readLittleU16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

inline std::uint32_t readLittleU32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace Brisvane
