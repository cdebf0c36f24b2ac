#include "DxtDecompression.h"

#include <squish.h>

namespace Brisvane {

namespace {

int squishFormat(unsigned int format) {
    switch (format) {
    case ddsFormatDxt1: return squish::kDxt1;
    case ddsFormatDxt3: return squish::kDxt3;
    default: return squish::kDxt5;
    }
}

} // namespace

std::vector<unsigned char> decompressDdsLevel(const DdsImage& image, const DdsLevel& level) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(level.width) * level.height * 4);
    // Levels lie completely in the data (ddsLevels), so every block is there;
    // squish fills only the pixels inside the level of the edge blocks.
    squish::DecompressImage(pixels.data(), static_cast<int>(level.width), static_cast<int>(level.height),
                            image.data.data() + level.offset, squishFormat(image.format));
    return pixels;
}

} // namespace Brisvane
