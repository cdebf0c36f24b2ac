/*
 * Makes value noise, layered noise and nearest-point cell patterns that repeat without a seam.
 * Lattice coordinates are wrapped into the period before they are hashed, so opposite edges of a
 * tile read the same random values.
 */
#include "TileableNoise.h"

#include <cmath>

#include "Procedural.h"

namespace assetgen {

namespace {

// The % operator keeps the sign of the value, so with period 8, -1 gives -1 and is shifted to 7.
// The period must be positive.
int wrap(int value, int period) {
    const int m = value % period;
    return m < 0 ? m + period : m;
}

// The slope is zero at 0 and 1, so neighbouring lattice cells join without a crease.
float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float lerp(float a, float b, float t) { return a + (b - a) * t; }

} // namespace

float hashUnit(int32_t a, int32_t b, uint32_t seed) {
    return static_cast<float>(hashLattice(a, b, 0, seed) >> 8) / static_cast<float>(1u << 24);
}

float tileableNoise(float x, float y, int periodX, int periodY, uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = fade(x - fx), ty = fade(y - fy);
    const int x0 = wrap(ix, periodX), x1 = wrap(ix + 1, periodX);
    const int y0 = wrap(iy, periodY), y1 = wrap(iy + 1, periodY);
    const float a = lerp(hashUnit(x0, y0, seed), hashUnit(x1, y0, seed), tx);
    const float b = lerp(hashUnit(x0, y1, seed), hashUnit(x1, y1, seed), tx);
    return lerp(a, b, ty);
}

float tileableFractal(float x, float y, int periodX, int periodY, int octaves, float gain, uint32_t seed) {
    float sum = 0.0f, weight = 1.0f, total = 0.0f, frequency = 1.0f;
    for (int octave = 0; octave < octaves; ++octave) {
        const int scale = 1 << octave;
        // The period grows with the frequency, so every octave still closes over the caller's
        // period: with period 4, octave 2 samples x * 4 and wraps at 16.
        sum += weight * tileableNoise(x * frequency, y * frequency, periodX * scale, periodY * scale,
                                      seed + static_cast<uint32_t>(octave) * 7919u);
        total += weight;
        weight *= gain;
        frequency *= 2.0f;
    }
    // Dividing by the summed weights keeps the range of a single octave; at least one octave is
    // needed, or this is 0 / 0.
    return sum / total;
}

CellSample tileableCells(float x, float y, int periodX, int periodY, uint32_t seed) {
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    CellSample result;
    result.nearest = 1e9f;
    result.second = 1e9f;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int cx = ix + dx, cy = iy + dy;
            const int wx = wrap(cx, periodX), wy = wrap(cy, periodY);
            // The hash takes the wrapped cell but the position keeps the unwrapped one, so
            // distances stay right across the tile's edge.
            const float px = static_cast<float>(cx) + hashUnit(wx, wy, seed);
            const float py = static_cast<float>(cy) + hashUnit(wx, wy, seed + 1u);
            const float ox = x - px, oy = y - py;
            const float distance = std::sqrt(ox * ox + oy * oy);
            if (distance < result.nearest) {
                // The former nearest point becomes the second, so this must precede the overwrite.
                result.second = result.nearest;
                result.nearest = distance;
                result.id = hashLattice(wx, wy, 1, seed);
                result.offsetX = ox;
                result.offsetY = oy;
            } else if (distance < result.second) {
                result.second = distance;
            }
        }
    }
    return result;
}

} // namespace assetgen
