#include "AssetWriters.h"

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <sys/stat.h>

namespace assetgen {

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

} // namespace assetgen
