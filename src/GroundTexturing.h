#pragma once

// How the ground's texture is laid out and how the lit shader lays it onto the
// ground: the numbers that the asset generator (which paints the texture and
// marks the ground's triangles) and the ground's lit program share. The
// shaders get every one of them through the loader's constants
// (sharedShaderConstants in Shader.cpp), under the same names.
//
// The texture: the track band in rows 0 to 511 (its middle row is the track's
// middle, the dirt fading into the verge's grass on both sides), then a tile
// of grass and one of rock, each wrapped tileBorder rows above and below.

namespace Brisvane::GroundTexturing {

// The texture's width and height in texels.
constexpr float groundTextureSize = 1024.0f;
constexpr float bandMiddleRow = 256.0f;
constexpr float grassTopRow = 512.0f;
constexpr float rockTopRow = 768.0f;
constexpr float tileBorder = 16.0f;
constexpr float tileRows = 256.0f - 2.0f * tileBorder;
// Across the track band, the distance from its middle row as a fraction of
// half its height: the dirt reaches trackEdge, beyond it lies the grassy
// verge; the dirt turns into the verge's grass from trackVergeFrom to
// trackVergeTo, give or take the edge's raggedness.
constexpr float trackEdge = 0.6f;
constexpr float trackVergeFrom = trackEdge - 0.02f;
constexpr float trackVergeTo = trackEdge + 0.12f;

// Texture u at and beyond which a ground vertex is projected terrain: the
// generator adds terrainMarkU to the terrain's planar u (a whole number of
// repeats, so the planar mapping still reads the same texels).
constexpr float terrainMarkU = 100.0f;
constexpr float terrainMarkThreshold = 50.0f;
// The same for the track band, whose texture the shader fades into projected
// grass across its verge: from vergeRows to bandRows away from the band's
// middle row, every row one texel.
constexpr float trackMarkU = 200.0f;
constexpr float trackMarkThreshold = 150.0f;
constexpr float vergeRows = 190.0f;
constexpr float bandRows = 250.0f;
// The same for track-band triangles whose band coordinates would stretch the
// texels (inside the tightest bends): u carries only the mark, t is the band's
// as elsewhere. The shader projects the band's dirt as it projects grass and
// rock, its rows mirrored back and forth within dirtReachRows of the band's
// middle, which hold dirt only.
constexpr float projectedTrackMarkU = 300.0f;
constexpr float projectedTrackMarkThreshold = 250.0f;
constexpr float dirtReachRows = 120.0f;
// The projected dirt turns into projected grass across the rows where the
// band's own dirt turns into its verge's grass.
constexpr float dirtFadeFromRows = trackVergeFrom * bandMiddleRow;
constexpr float dirtFadeToRows = trackVergeTo * bandMiddleRow;

// World units covered by one texel of a projected tile.
constexpr float terrainTexelSize = 0.04f;
// Projections whose direction meets the surface normal at a smaller cosine do
// not take part.
constexpr float projectionCutoff = 0.68f;
// The y of the four projection directions halfway between up and the
// horizontal diagonals (their x and z are ±0.5).
constexpr float diagonalY = 0.70710678f;
// How much a projection may stretch the texture on the triangle's own plane:
// a projection whose direction meets the triangle's face at a smaller cosine
// than faceCosine is dropped, faded out over faceFade above it.
constexpr float faceCosine = 1.0f / 1.5f;
constexpr float faceFade = 0.03f;
// Terrain whose smoothed normal rises less than rockFullCosine is rock, more
// than grassFullCosine grass; the shader blends the two between.
constexpr float rockFullCosine = 0.55f;
constexpr float grassFullCosine = 0.68f;

// The switch (a name the loader defines) that builds the lit program's ground
// variant, the only one that projects the ground's texture; every other
// object reads its texture at its own coordinates.
constexpr const char* groundProgramSwitch = "GROUND_PROJECTION";

} // namespace Brisvane::GroundTexturing
