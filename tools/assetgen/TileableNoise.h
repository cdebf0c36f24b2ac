#pragma once

#include <cstdint>

namespace assetgen {

// Periodic noise for seamless textures: the lattice repeats every periodX by
// periodY cells, so an image that spans exactly one period (in lattice units)
// joins itself without a seam on both axes. Deterministic, built on hashLattice.

// Smooth value noise in [0, 1].
float tileableNoise(float x, float y, int periodX, int periodY, uint32_t seed);

// Sum of `octaves` layers of tileableNoise, each at twice the frequency (and
// period) and `gain` times the weight of the previous one, normalised to [0, 1].
float tileableFractal(float x, float y, int periodX, int periodY, int octaves, float gain, uint32_t seed);

// Cellular (Worley) noise: one jittered feature point per lattice cell.
struct CellSample {
    float nearest = 0.0f;  // distance to the nearest feature point, in cells
    float second = 0.0f;   // distance to the second nearest
    uint32_t id = 0;       // a hash of the nearest point's cell (stable across the wrap)
    float offsetX = 0.0f;  // position relative to the nearest point, in cells
    float offsetY = 0.0f;
};
CellSample tileableCells(float x, float y, int periodX, int periodY, uint32_t seed);

// A uniform value in [0, 1) from integers, for per-cell or per-item decisions.
float hashUnit(int32_t a, int32_t b, uint32_t seed);

} // namespace assetgen
