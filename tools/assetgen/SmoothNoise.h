#pragma once

#include <cstdint>

namespace assetgen {

// Deterministic procedural noise for the generated images: the same inputs give
// the same values on every run and every machine (integer hashing, no rand()).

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
