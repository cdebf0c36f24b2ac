#include "DdsImage.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "BinaryFile.h"
#include "ConsolePause.h"
#include "LoadingStep.h"

namespace Brisvane {

namespace {

constexpr std::size_t headerBytes = 124;

} // namespace

std::vector<DdsLevel> ddsLevels(unsigned int width, unsigned int height, unsigned int mipMapCount,
                                unsigned int blockBytes, std::size_t dataSize) {
    std::vector<DdsLevel> levels;
    if (blockBytes == 0)
        return levels;
    std::uint64_t w = width;
    std::uint64_t h = height;
    std::uint64_t offset = 0;
    for (unsigned int level = 0; level < mipMapCount && (w != 0 || h != 0); ++level) {
        // At most 2^30 blocks per side, so the block count cannot overflow;
        // the byte count is only formed once it is known to fit the data.
        const std::uint64_t blocks = (w + 3) / 4 * ((h + 3) / 4);
        if (blocks > (dataSize - offset) / blockBytes)
            break; // the file ends inside this level: it and all smaller ones are left out
        const std::uint64_t size = blocks * blockBytes;
        levels.push_back({static_cast<unsigned int>(w), static_cast<unsigned int>(h),
                          static_cast<std::size_t>(offset), static_cast<std::size_t>(size)});
        offset += size;
        if (w <= 1 && h <= 1)
            break; // the chain is complete at 1 x 1
        w = std::max<std::uint64_t>(1, w / 2);
        h = std::max<std::uint64_t>(1, h / 2);
    }
    return levels;
}

bool readDdsImage(const std::string& path, DdsImage& image) {
    const LoadingStep step("loading", path);
    const FileHandle file = openFile(path);
    if (!file) {
        std::printf("%s could not be opened. Are you in the right directory ? Don't forget to read the FAQ !\n",
                    path.c_str());
        waitForEnter();
        return false;
    }

    char magic[4];
    unsigned char header[headerBytes];
    if (std::fread(magic, 1, 4, file.get()) != 4 || std::memcmp(magic, "DDS ", 4) != 0 ||
        std::fread(header, 1, headerBytes, file.get()) != headerBytes)
        return false;

    const std::uint32_t height = readLittleU32(header + 8);
    const std::uint32_t width = readLittleU32(header + 12);
    const std::uint32_t linearSize = readLittleU32(header + 16);
    const std::uint32_t mipMapCount = readLittleU32(header + 24);
    const unsigned char* fourCC = header + 80;

    unsigned int format = 0;
    unsigned int blockBytes = 16;
    if (std::memcmp(fourCC, "DXT1", 4) == 0) {
        format = ddsFormatDxt1;
        blockBytes = 8;
    } else if (std::memcmp(fourCC, "DXT3", 4) == 0) {
        format = ddsFormatDxt3;
    } else if (std::memcmp(fourCC, "DXT5", 4) == 0) {
        format = ddsFormatDxt5;
    } else {
        return false;
    }

    // The level data is announced as twice the top level when there are
    // mip-maps; never take more than the file holds.
    const std::uint64_t announced = mipMapCount > 1 ? 2ull * linearSize : linearSize;
    const std::size_t dataSize = static_cast<std::size_t>(
        std::min<std::uint64_t>(announced, remainingBytes(file.get())));
    std::vector<unsigned char> data(dataSize);
    const std::size_t read = dataSize > 0 ? std::fread(data.data(), 1, dataSize, file.get()) : 0;
    data.resize(read);

    image.format = format;
    image.blockBytes = blockBytes;
    image.width = width;
    image.height = height;
    image.mipMapCount = mipMapCount;
    image.levels = ddsLevels(width, height, mipMapCount, blockBytes, data.size());
    image.data = std::move(data);
    return true;
}

} // namespace Brisvane
