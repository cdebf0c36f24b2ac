#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "TestFiles.h"

namespace testsupport {

// OBJ text (positions, texture coordinates, normals, "p/t/n" triangles) of an
// axis-aligned box with outward normals, counter-clockwise seen from outside;
// each face maps the whole texture. 36 corners.
std::string boxObj(const glm::vec3& min, const glm::vec3& max);

// OBJ text of a square at height y facing up, `halfSize` to each side of the
// origin, with the texture repeated `repeat` times along each edge.
std::string groundObj(float halfSize, float y, float repeat);

// OBJ text of a sphere of `radius` around `centre` (smooth normals).
std::string sphereObj(const glm::vec3& centre, float radius, int rings, int segments);

// A 24-bit BMP of `pixels`, row by row, the first row first in the file.
Bytes bmpFromPixels(int width, int height, const std::vector<glm::ivec3>& pixels);

// A 24-bit BMP whose pixel (x, y), y = 0 being the first row in the file, is
// `colour`(x, y) (bytes 0..255).
template <typename Colour>
Bytes imageBmp(int width, int height, Colour colour) {
    std::vector<glm::ivec3> pixels(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y * width + x)] = colour(x, y);
    return bmpFromPixels(width, height, pixels);
}

// A 24-bit BMP of one colour (bytes 0..255).
Bytes solidBmp(int width, int height, int red, int green, int blue);

// A 24-bit BMP checkerboard of two colours with `cells` squares along each edge.
Bytes checkerBmp(int size, int cells, const glm::ivec3& first, const glm::ivec3& second);

} // namespace testsupport
