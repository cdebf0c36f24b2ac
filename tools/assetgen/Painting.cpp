/*
 * Paints texture rectangles by asking a colour function for each pixel's colour at its fractional
 * position, the same fractions the noise helper takes.
 */
#include "Painting.h"

#include <algorithm>
#include <cmath>

#include "TileableNoise.h"

namespace assetgen {

void paintRect(Image& image, const PixelRect& rect, const std::function<Color(float u, float v)>& paint) {
    for (int y = 0; y < rect.h; ++y) {
        // With h = 4, v runs 0.125, 0.375, 0.625, 0.875; a zero height skips the loop, so nothing
        // divides by it.
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(rect.h);
        for (int x = 0; x < rect.w; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(rect.w);
            const Color c = paint(u, v);
            image.set(rect.x + x, rect.y + y, toByte(c.r), toByte(c.g), toByte(c.b));
        }
    }
}

void paintImage(Image& image, const std::function<Color(float u, float v)>& paint) {
    paintRect(image, {0, 0, image.width, image.height}, paint);
}

float fractal(float u, float v, int cellsU, int cellsV, int octaves, uint32_t seed, float gain) {
    // Fractions become lattice positions: with cellsU = 8, u = 0.25 gives 2.0. Gain precedes seed
    // here, unlike in this function's own parameters.
    return tileableFractal(u * static_cast<float>(cellsU), v * static_cast<float>(cellsV), cellsU, cellsV, octaves,
                           gain, seed);
}

} // namespace assetgen
