#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// An 8-bit RGB image, rows top-down, pixels r, g, b.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    Image(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3, 0) {}
    uint8_t* at(int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    void set(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        uint8_t* p = at(x, y);
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
};

// Creates every folder of `path` that does not exist yet.
void makeDirectories(const std::string& path);

// Writes a 24-bit uncompressed BMP (rows bottom-up, BGR, rows padded to 4 bytes).
// Throws std::runtime_error naming the file when it cannot be written.
void writeBmp(const std::string& path, const Image& image);

// Writes an 8-bit RGBA PNG (rows top-down, pixels r, g, b, a; width * height * 4
// bytes), its image data in stored (uncompressed) deflate blocks: small files
// such as icons need no compressor, and the bytes are the same on every run.
// Throws std::runtime_error naming the file when it cannot be written.
void writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

// Appends a 16-bit or 32-bit value in little-endian byte order, as the
// binary formats written here (BMP, DDS, WAV) store their header fields.
void putLittleEndian16(std::vector<uint8_t>& out, uint32_t value);
void putLittleEndian32(std::vector<uint8_t>& out, uint32_t value);

// Writes raw bytes; throws std::runtime_error naming the file on failure.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
void writeTextFile(const std::string& path, const std::string& text);

} // namespace assetgen
