#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace testsupport {

using Bytes = std::vector<unsigned char>;

// Writes a file named `name` into `folder` and returns its path.
std::string writeInto(const TempDir& folder, const std::string& name, const Bytes& contents);
std::string writeInto(const TempDir& folder, const std::string& name, const std::string& contents);

// Leaves a Unix socket file at `path`, with nothing listening on it. Returns
// whether it could be made.
bool makeSocketFile(const std::string& path);

// The header fields of a BMP file that the reader looks at.
struct BmpHeader {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitsPerPixel = 24;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
};

// A BMP file: the 54-byte header followed by `pixelData` unchanged.
Bytes makeBmp(const BmpHeader& header, const Bytes& pixelData);

// Rows of a 24-bit image of the given size, padded to 4 bytes, where pixel
// (x, y) is blue = x, green = y, red = x + y (all modulo 256) and the padding
// bytes are 0xEE.
Bytes gradientRows(int width, int height);

// A DDS file: magic, 124-byte header and `levelData`.
Bytes makeDds(const char* fourCC, std::uint32_t width, std::uint32_t height, std::uint32_t mipMapCount,
              std::uint32_t linearSize, const Bytes& levelData);

// The magic "DDS " followed by just `headerBytes` of an otherwise valid header.
Bytes truncatedDdsHeader(std::size_t headerBytes);

} // namespace testsupport
