/*
 * Unpacks and blends colours and builds repeatable noise in layers. Integer hashing gives each
 * lattice point a fixed value, valueNoise blends the eight corners around a position, and
 * fractalNoise sums several such samples. No state is kept between calls, so changing the hash
 * changes every noise value built on it.
 */
#include "Procedural.h"

#include <cmath>

namespace assetgen {

Color rgb(uint32_t hex) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f};
}

Color mix(const Color& a, const Color& b, float t) { return a + (b - a) * t; }

uint32_t hashLattice(int32_t x, int32_t y, int32_t z, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B9u;
    // Casting to unsigned makes negative coordinates wrap predictably; the rotations between the
    // steps keep x, y and z from being interchangeable.
    h ^= static_cast<uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE35u;
    h = (h << 17) | (h >> 15);
    h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
    // Final avalanche (from MurmurHash3's fmix32).
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

namespace {

float latticeValue(int32_t x, int32_t y, int32_t z, uint32_t seed) {
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(hashLattice(x, y, z, seed) >> 8) / static_cast<float>(1u << 24);
}

// Quintic fade: continuous second derivative, so no visible creases at cell borders.
float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

float lerp(float a, float b, float t) { return a + (b - a) * t; }

} // namespace

float valueNoise(float x, float y, float z, uint32_t seed) {
    // Floor, not truncation, keeps cells continuous below zero: x = -0.3 lies in cell -1 at offset
    // 0.7.
    const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy), iz = static_cast<int32_t>(fz);
    const float tx = fade(x - fx), ty = fade(y - fy), tz = fade(z - fz);
    float plane[2];
    for (int dz = 0; dz < 2; ++dz) {
        const float a = lerp(latticeValue(ix, iy, iz + dz, seed), latticeValue(ix + 1, iy, iz + dz, seed), tx);
        const float b = lerp(latticeValue(ix, iy + 1, iz + dz, seed), latticeValue(ix + 1, iy + 1, iz + dz, seed), tx);
        plane[dz] = lerp(a, b, ty);
    }
    return lerp(plane[0], plane[1], tz);
}

float fractalNoise(float x, float y, float z, int octaves, float gain, uint32_t seed) {
    float sum = 0.0f, weight = 1.0f, total = 0.0f, frequency = 1.0f;
    for (int octave = 0; octave < octaves; ++octave) {
        // Each octave gets its own seed, so layers don't repeat one lattice at different scales.
        sum += weight * valueNoise(x * frequency, y * frequency, z * frequency, seed + static_cast<uint32_t>(octave));
        total += weight;
        weight *= gain;
        frequency *= 2.0f;
    }
    // Three octaves with gain 0.5 weigh 1 + 0.5 + 0.25, so the sum is divided by 1.75; octaves
    // must be at least 1.
    return sum / total;
}

} // namespace assetgen
