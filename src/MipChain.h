#pragma once

#include <vector>

namespace Brisvane {

// One level of a texture's mip chain below the full image: BGR pixels in
// bottom-up rows padded to bmpRowAlignment bytes, as readBmpImage gives level 0.
struct MipLevel {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// The levels below a `width` x `height` BMP image (padded BGR rows), down to
// 1 x 1: each level half the one above per side (rounded down, at least one),
// each pixel the average of the 2 x 2 pixels above it, each row's pair
// rounded first and then the two rows, as an 8-bit linear filter rounds (a
// side of one pixel averages the two along the other side; an odd side's last
// row or column is left out, as the halved size leaves it out). What the
// driver's mip-map generation makes, computed where no GL context is needed.
std::vector<MipLevel> bmpMipChain(int width, int height, const std::vector<unsigned char>& pixels);

} // namespace Brisvane
