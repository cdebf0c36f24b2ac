#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/vec3.hpp>

namespace assetgen {

// Helpers for images computed per pixel: colours, deterministic noise (the
// same inputs give the same values on every run: integer hashing, no rand())
// and the shaping functions used with it.

// A colour: red, green and blue, linear 0..1 per channel. Every painter,
// the sky and the place images compute their pixels in this type.
using Color = glm::vec3;

// A colour from 0xRRGGBB.
Color rgb(uint32_t hex);
// The colour t of the way from a to b (t = 0 gives a, t = 1 gives b).
Color mix(const Color& a, const Color& b, float t);

// π. Every angle in the generator is a float, so π is one too: the float
// nearest to it.
constexpr float pi = 3.14159265358979f;

inline float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// The part of x above the whole number below it, in 0..1 (also for negative x).
inline float fraction(float x) { return x - std::floor(x); }

// 0 below edge0, 1 above edge1, a smooth S-curve between (edge0 > edge1 reverses it).
inline float smoothstep(float edge0, float edge1, float x) {
    const float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// A colour channel in 0..1 as a byte, rounded after adding `dither` (in steps).
inline uint8_t toByte(float v, float dither = 0.0f) {
    return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f + dither));
}

// A well-mixed 32-bit hash of a lattice point and a seed.
uint32_t hashLattice(int32_t x, int32_t y, int32_t z, uint32_t seed);

// Smoothly interpolated value noise in [0, 1] over 3D space, one lattice cell
// per unit. Being a function of position only, it is seamless wherever two
// samples share a position (the faces of a cube map, the edges of a tile).
float valueNoise(float x, float y, float z, uint32_t seed);

// Fractal sum of `octaves` value-noise layers, each twice the frequency and
// `gain` times the weight of the previous one, normalised back to [0, 1].
float fractalNoise(float x, float y, float z, int octaves, float gain, uint32_t seed);

} // namespace assetgen
