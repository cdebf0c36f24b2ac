#pragma once

// Small helpers for painting the generated textures: a painter per rectangle,
// seamless noise addressed by position in the rectangle.

#include <cstdint>
#include <functional>

#include "AssetWriters.h"
#include "Procedural.h"
#include "TextureAtlas.h"

namespace assetgen {

// Fills `rect` of the image: paint(u, v) gets the pixel's centre as fractions
// of the rectangle (u to the right, v downwards, both in [0, 1)).
void paintRect(Image& image, const PixelRect& rect, const std::function<Color(float u, float v)>& paint);
// The same for the whole image.
void paintImage(Image& image, const std::function<Color(float u, float v)>& paint);

// Seamless fractal noise over a rectangle: `cellsU` by `cellsV` lattice cells
// across it, so u = 0 and u = 1 (and v = 0 and v = 1) meet without a seam.
float fractal(float u, float v, int cellsU, int cellsV, int octaves, uint32_t seed, float gain = 0.5f);

} // namespace assetgen
