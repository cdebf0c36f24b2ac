#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Brisvane {

// The S3TC formats by the numbers OpenGL gives them
// (GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, _DXT3_EXT, _DXT5_EXT), so that reading a
// file needs no GL header.
constexpr unsigned int ddsFormatDxt1 = 0x83F1;
constexpr unsigned int ddsFormatDxt3 = 0x83F2;
constexpr unsigned int ddsFormatDxt5 = 0x83F3;

// One mip level inside DdsImage::data.
struct DdsLevel {
    unsigned int width = 0;
    unsigned int height = 0;
    std::size_t offset = 0; // bytes from the start of data
    std::size_t size = 0;   // compressed bytes of the level
};

// A DXT-compressed image as read from a DDS file.
struct DdsImage {
    unsigned int format = 0;      // ddsFormatDxt1, ddsFormatDxt3 or ddsFormatDxt5
    unsigned int blockBytes = 0;  // bytes per 4 x 4 block: 8 (DXT1) or 16
    unsigned int width = 0;       // level 0
    unsigned int height = 0;
    unsigned int mipMapCount = 0; // levels the header announces
    std::vector<unsigned char> data;
    std::vector<DdsLevel> levels; // the announced levels that lie completely in data
};

// The levels of a mip chain that fit completely into `dataSize` bytes, level 0
// first, stopping at the first one that does not fit.
std::vector<DdsLevel> ddsLevels(unsigned int width, unsigned int height, unsigned int mipMapCount,
                                unsigned int blockBytes, std::size_t dataSize);

// Reads a DDS file. Returns false when it cannot be opened (after the message
// and a wait for Enter) or, silently, when the magic or the FourCC is wrong.
bool readDdsImage(const std::string& path, DdsImage& image);

} // namespace Brisvane
