/*
 * Assembles BMP and PNG files in memory as byte vectors, then saves them through one shared disk
 * routine that checks for errors. A PNG is built in layers: pixel rows with filter bytes, a zlib
 * stream around them, and checksummed chunks around that. BMP fields are little-endian and PNG
 * fields big-endian, except for the block lengths inside the zlib stream. Writing a file does not
 * create its folder, so makeDirectories has to run first where the folder may be missing.
 */
#include "AssetWriters.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <sys/stat.h>

namespace assetgen {

// Tries each prefix that ends before a slash, parents first: "a/b/c" makes "a", "a/b", then
// "a/b/c". Starting at 1 keeps the leading slash of an absolute path from giving an empty prefix;
// an empty path does nothing.
void makeDirectories(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            const std::string prefix = path.substr(0, i);
            if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST)
                throw std::runtime_error("cannot create folder " + prefix);
        }
    }
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot open " + path + " for writing");
    const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Buffered bytes may reach the disk only at close, so a full disk can show up here even after
    // fwrite reported success. The file is closed before either result is tested, so the handle is
    // released on failure too.
    const bool closed = std::fclose(file) == 0;
    if (written != bytes.size() || !closed)
        throw std::runtime_error("cannot write " + path);
}

void writeTextFile(const std::string& path, const std::string& text) {
    writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void putLittleEndian16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void putLittleEndian32(std::vector<uint8_t>& out, uint32_t value) {
    putLittleEndian16(out, value & 0xffff);
    putLittleEndian16(out, value >> 16);
}

void writeBmp(const std::string& path, const Image& image) {
    // Rounds the row up to a multiple of 4: a width of 5 gives 15 bytes, and (15 + 3) & ~3 is 16,
    // so one padding byte follows each row.
    const uint32_t rowBytes = (static_cast<uint32_t>(image.width) * 3 + 3) & ~3u;
    const uint32_t imageSize = rowBytes * static_cast<uint32_t>(image.height);
    std::vector<uint8_t> out;
    out.reserve(54 + imageSize);
    out.push_back('B');
    out.push_back('M');
    putLittleEndian32(out, 54 + imageSize); // file size
    putLittleEndian32(out, 0);              // reserved
    putLittleEndian32(out, 54);             // pixel data offset
    putLittleEndian32(out, 40);             // info header size
    putLittleEndian32(out, static_cast<uint32_t>(image.width));
    putLittleEndian32(out, static_cast<uint32_t>(image.height));
    putLittleEndian16(out, 1);  // planes
    putLittleEndian16(out, 24); // bits per pixel
    putLittleEndian32(out, 0);  // no compression
    putLittleEndian32(out, imageSize);
    putLittleEndian32(out, 2835); // 72 dpi
    putLittleEndian32(out, 2835);
    putLittleEndian32(out, 0);
    putLittleEndian32(out, 0);
    // A positive height in the header means the bottom row comes first, so the rows are walked
    // backwards.
    for (int y = image.height - 1; y >= 0; --y) {
        const uint8_t* row = &image.rgb[static_cast<size_t>(y) * image.width * 3];
        for (int x = 0; x < image.width; ++x) {
            out.push_back(row[x * 3 + 2]);
            out.push_back(row[x * 3 + 1]);
            out.push_back(row[x * 3 + 0]);
        }
        for (uint32_t pad = static_cast<uint32_t>(image.width) * 3; pad < rowBytes; ++pad)
            out.push_back(0);
    }
    writeFile(path, out);
}

namespace {

void putBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// CRC-32 as PNG chunks use it (polynomial 0xedb88320, reflected).
uint32_t crc32(const uint8_t* data, size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xffu] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// Appends a PNG chunk: length, type, data and the CRC of type and data.
void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    // The length counts the data alone, while the CRC below also covers the four type bytes.
    putBigEndian32(out, static_cast<uint32_t>(data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian32(out, crc32(&out[typeAt], 4 + data.size()));
}

// A zlib stream of stored deflate blocks holding `raw`.
std::vector<uint8_t> storedZlib(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> out{0x78, 0x01};
    size_t at = 0;
    // The body runs at least once, so empty input still yields the final block that a deflate
    // stream must have.
    do {
        // A stored block's length field has 16 bits, so 70000 bytes become blocks of 65535 and
        // 4465.
        const size_t length = std::min<size_t>(raw.size() - at, 65535);
        const bool last = at + length == raw.size();
        out.push_back(last ? 1 : 0);
        putLittleEndian16(out, static_cast<uint32_t>(length));
        putLittleEndian16(out, static_cast<uint32_t>(~length & 0xffffu));
        out.insert(out.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + length));
        at += length;
    } while (at < raw.size());
    uint32_t a = 1, b = 0; // Adler-32
    for (uint8_t byte : raw) {
        // Reducing at every byte keeps both sums below 65521, so they fit the two 16-bit halves of
        // the checksum.
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    putBigEndian32(out, (b << 16) | a);
    return out;
}

} // namespace

void writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // The sign tests come first, so a negative size is rejected before its wrapped rowBytes is
    // used.
    if (width <= 0 || height <= 0 || rgba.size() != rowBytes * static_cast<size_t>(height))
        throw std::runtime_error("bad image size for " + path);
    std::vector<uint8_t> header;
    putBigEndian32(header, static_cast<uint32_t>(width));
    putBigEndian32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, adaptive filtering, no interlace
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // filter: none
        raw.insert(raw.end(), rgba.begin() + static_cast<long>(y * rowBytes),
                   rgba.begin() + static_cast<long>((y + 1) * rowBytes));
    }
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", storedZlib(raw));
    putChunk(out, "IEND", {});
    writeFile(path, out);
}

} // namespace assetgen
