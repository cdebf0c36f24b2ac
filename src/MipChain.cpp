/*
 * Builds a texture's smaller levels in memory, each from the one before. The loop hands the
 * caller's pixels to the halving step first, then the pixels of the level just appended, so
 * rounding carries down the chain.
 */
#include "MipChain.h"

#include <algorithm>
#include <cstddef>

#include "BmpImage.h"

namespace Brisvane {

namespace {

constexpr int channels = 3;

// The level below `above` (whose pixels have padded rows).
MipLevel halved(int width, int height, const unsigned char* above) {
    MipLevel level;
    level.width = std::max(1, width / 2);
    level.height = std::max(1, height / 2);
    // The loops below write only the colour bytes, so the padding at each row's end keeps this
    // zero.
    level.pixels.assign(bmpRowBytes(level.width) * static_cast<std::size_t>(level.height), 0);
    const std::size_t aboveRow = bmpRowBytes(width);
    const std::size_t row = bmpRowBytes(level.width);
    // A side of one pixel has no second pixel to average with.
    const int nextX = width > 1 ? 1 : 0;
    // With a height of one, high equals low, so nothing past the single row is read.
    const int nextY = height > 1 ? 1 : 0;
    for (int y = 0; y < level.height; ++y) {
        const unsigned char* low = above + static_cast<std::size_t>(2 * y) * aboveRow;
        const unsigned char* high = low + static_cast<std::size_t>(nextY) * aboveRow;
        unsigned char* out = level.pixels.data() + static_cast<std::size_t>(y) * row;
        for (int x = 0; x < level.width; ++x) {
            const std::size_t left = static_cast<std::size_t>(2 * x) * channels;
            const std::size_t right = left + static_cast<std::size_t>(nextX) * channels;
            for (int c = 0; c < channels; ++c) {
                // Each row's pair first, then the two rows, each rounded as
                // an 8-bit linear filter rounds.
                const int lowPair = (low[left + c] + low[right + c] + 1) / 2;
                // Rounding up twice can lift the result: 0, 1 over 0, 0 gives pairs 1 and 0, then
                // 1, though the mean is 0.25.
                const int highPair = (high[left + c] + high[right + c] + 1) / 2;
                out[static_cast<std::size_t>(x) * channels + c] = static_cast<unsigned char>((lowPair + highPair + 1) / 2);
            }
        }
    }
    return level;
}

} // namespace

std::vector<MipLevel> bmpMipChain(int width, int height, const std::vector<unsigned char>& pixels) {
    std::vector<MipLevel> chain;
    // An empty chain means either unusable input or an image already 1 x 1.
    if (width <= 0 || height <= 0 || pixels.size() < bmpRowBytes(width) * static_cast<std::size_t>(height))
        return chain;
    const unsigned char* above = pixels.data();
    // A 5 x 2 image gives 2 x 1, then 1 x 1.
    while (width > 1 || height > 1) {
        chain.push_back(halved(width, height, above));
        width = chain.back().width;
        height = chain.back().height;
        // Taken anew after each push_back, once the level is in its place.
        above = chain.back().pixels.data();
    }
    return chain;
}

} // namespace Brisvane
