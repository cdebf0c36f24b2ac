#pragma once

// Grass and rock on the ground are not mapped by the mesh's texture
// coordinates: the lit shader projects them onto the ground from world space,
// along whichever of seven directions the surface faces most (straight up, the
// two horizontal axes and four directions halfway between up and the
// horizontal diagonals), blending where several are close. Every surface that
// faces upwards meets one of them at a cosine above 0.719; a projection takes
// part only where it meets the triangle's own face at a cosine of at least
// faceCosine, so none stretches a texel by more than 1.5. The
// numbers here are the shader's (ShadowMapping.fragmentshader); the tests
// measure the stretch through them.

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "TextureAtlas.h"

namespace assetgen::GroundProjection {

// Texture u at and beyond which a ground vertex is projected terrain: the
// generator adds terrainMarkU to the terrain's planar u (a whole number of
// repeats, so the planar mapping still reads the same texels).
constexpr float terrainMarkU = 100.0f;
constexpr float terrainMarkThreshold = 50.0f;
// The same for the track band, whose texture the shader fades into projected
// grass across its verge: from verge rows to band rows away from the band's
// middle row, every row one texel.
constexpr float trackMarkU = 200.0f;
constexpr float trackMarkThreshold = 150.0f;
constexpr float vergeRows = 190.0f;
// The same for track-band triangles whose band coordinates would stretch the
// texels (inside the tightest bends): u carries only the mark, t is the band's
// as elsewhere. The shader projects the band's dirt as it projects grass and
// rock (texelAt), its rows mirrored back and forth within dirtReachRows of the
// band's middle, which hold dirt only.
constexpr float projectedTrackMarkU = 300.0f;
constexpr float projectedTrackMarkThreshold = 250.0f;
constexpr float dirtReachRows = 120.0f;
// The projected dirt turns into projected grass across the rows where the
// band's own dirt turns into its verge's grass.
constexpr float dirtFadeFromRows = GroundAtlas::trackVergeFrom * 0.5f * static_cast<float>(GroundAtlas::track.h);
constexpr float dirtFadeToRows = GroundAtlas::trackVergeTo * 0.5f * static_cast<float>(GroundAtlas::track.h);
constexpr float bandRows = 250.0f;
// World units covered by one texel of a projected terrain tile.
constexpr float texelSize = 0.04f;
// Projections whose direction meets the surface normal at a smaller cosine do not take part.
constexpr float projectionCutoff = 0.68f;

// Terrain whose smoothed normal rises less than rockFullCosine is rock, more
// than grassFullCosine grass; the shader blends the two between.
constexpr float rockFullCosine = 0.55f;
constexpr float grassFullCosine = 0.68f;

constexpr float diagonalY = 0.70710678f;
constexpr std::array<glm::vec3, 7> directions = {{{0.0f, 1.0f, 0.0f},
                                                  {1.0f, 0.0f, 0.0f},
                                                  {0.0f, 0.0f, 1.0f},
                                                  {0.5f, diagonalY, 0.5f},
                                                  {-0.5f, diagonalY, 0.5f},
                                                  {-0.5f, diagonalY, -0.5f},
                                                  {0.5f, diagonalY, -0.5f}}};

// How much a projection may stretch the texture on the triangle's own plane:
// the shader drops a projection whose direction meets the triangle's face at
// a smaller cosine than faceCosine, fading it out over faceFade above it.
constexpr float faceCosine = 1.0f / 1.5f;
constexpr float faceFade = 0.03f;

inline float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Share (before normalising) that projection `i` takes at a point whose
// interpolated unit normal is n on a triangle with unit face normal `face`.
// The interpolated normal gives shares that change smoothly from triangle to
// triangle; the face keeps out a projection that would stretch the texels
// where the mesh bends away from its smoothed normal.
inline float weight(int i, const glm::vec3& n, const glm::vec3& face) {
    const float faceShare = std::fabs(glm::dot(face, directions[i]));
    return std::max(std::fabs(glm::dot(n, directions[i])) - projectionCutoff, 0.0f) *
           smoothstep(faceCosine, faceCosine + faceFade, faceShare);
}

// The share where no projection is left by `weight`: by the face alone
// (every upward face meets one direction at a cosine above 0.719).
inline float faceWeight(int i, const glm::vec3& face) {
    return std::max(std::fabs(glm::dot(face, directions[i])) - projectionCutoff, 0.0f);
}

// The texel coordinates (in texels, before wrapping into the tile) that
// projection `i` gives the world position p: the position in the plane across
// the direction, with its first axis horizontal.
inline glm::vec2 texelAt(int i, const glm::vec3& p) {
    const glm::vec3 d = directions[i];
    const glm::vec3 first = i == 0 ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::normalize(glm::vec3(d.z, 0.0f, -d.x));
    const glm::vec3 second = i == 0 ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::cross(d, first);
    return glm::vec2(glm::dot(p, first), glm::dot(p, second)) / texelSize;
}

} // namespace assetgen::GroundProjection
