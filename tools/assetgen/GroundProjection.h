#pragma once

// Grass and rock on the ground are not mapped by the mesh's texture
// coordinates: the lit shader projects them onto the ground from world space,
// along whichever of seven directions the surface faces most (straight up, the
// two horizontal axes and four directions halfway between up and the
// horizontal diagonals), blending where several are close. Every surface that
// faces upwards meets one of them at a cosine above 0.719; a projection takes
// part only where it meets the triangle's own face at a cosine of at least
// faceCosine, so none stretches a texel by more than 1.5. The shader
// (ShadowMapping.fragmentshader) gets the same numbers from GroundTexturing.h;
// the tests measure the stretch through them.

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "GroundTexturing.h"

namespace assetgen::GroundProjection {

// The marks, rows, texel size, cutoffs and slopes are the lit shader's own
// numbers, handed to it by the shader loader from GroundTexturing.h.
using namespace Brisvane::GroundTexturing;
constexpr float texelSize = terrainTexelSize;

constexpr std::array<glm::vec3, 7> directions = {{{0.0f, 1.0f, 0.0f},
                                                  {1.0f, 0.0f, 0.0f},
                                                  {0.0f, 0.0f, 1.0f},
                                                  {0.5f, diagonalY, 0.5f},
                                                  {-0.5f, diagonalY, 0.5f},
                                                  {-0.5f, diagonalY, -0.5f},
                                                  {0.5f, diagonalY, -0.5f}}};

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
