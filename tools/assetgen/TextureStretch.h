#pragma once

// How a triangle's texture mapping distorts the texture on its surface.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace assetgen {

struct TextureStretch {
    float ratio = 1.0f; // largest over smallest stretch: 1 keeps texels square
    float texel = 0.0f; // surface units per texel edge (square root of the area one texel covers)
};

// The stretch of the map from texture to surface of the triangle with corners
// p[i] and texture coordinates t[i] (in texels). A triangle whose texture
// coordinates have no area gets an infinite ratio and texel size.
TextureStretch textureStretch(const glm::vec3 (&p)[3], const glm::vec2 (&t)[3]);

} // namespace assetgen
