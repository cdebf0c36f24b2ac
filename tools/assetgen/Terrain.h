#pragma once

// The height field of the course: a regular grid of heights that the ground
// mesh is cut from. Some grid points are pinned (under each object at its base
// height, along the track's floor, on the walls that keep the sheep on the
// route); the rest settle smoothly between them, like a membrane stretched
// over the pins, with a little noise on open ground. Round the world the
// ground rises into a hill whose crest stays low enough for the sky to show
// above it from the track.

#include <algorithm>
#include <vector>

#include "CourseRoute.h"

namespace assetgen {

struct TerrainGrid {
    int columns = 0;     // grid points along x
    int rows = 0;        // grid points along z
    float x0 = 0.0f;     // x of column 0
    float z0 = 0.0f;     // z of row 0
    float spacing = 1.0f;
    std::vector<float> heights; // row by row

    float x(int column) const { return x0 + spacing * static_cast<float>(column); }
    float z(int row) const { return z0 + spacing * static_cast<float>(row); }
    float& at(int column, int row) { return heights[static_cast<size_t>(row) * columns + column]; }
    // Grid rings between a point and the grid's edge (0 on the outermost ring).
    int ringOf(int column, int row) const {
        return std::min(std::min(column, columns - 1 - column), std::min(row, rows - 1 - row));
    }
    float at(int column, int row) const { return heights[static_cast<size_t>(row) * columns + column]; }
};

// Grid spacing and extent of the course's ground.
constexpr float terrainSpacing = 2.7f;
constexpr int terrainColumns = 101;
constexpr int terrainRows = 97;
constexpr float terrainX0 = -137.5f;
constexpr float terrainZ0 = -131.0f;

// The rim's hill: its crest on ring rimCrestRing from the grid's edge, this
// high above the ground rimFootRing rings in; behind it a hollow this deep
// below the crest, and the outermost ring this much above the crest.
constexpr int rimCrestRing = 2;
constexpr int rimFootRing = 7;
constexpr float rimCrestHeight = 3.5f;
constexpr float rimCrestOverFloor = 4.5f; // the crest's limit above the nearest floor of the route
constexpr float rimCrestLowest = 1.5f;    // above the foot, whatever the floor
constexpr float rimHollowDepth = 6.5f;
constexpr float rimLipHeight = 1.0f;
// Passes of the filter that rounds crests and feet off the pinned shapes.
constexpr int roundingPasses = 3;
// Height of the walls on the inner side of the track above its floor.
constexpr float innerWallHeight = 11.0f;

// Shapes the course's height field around the route and the layout's objects.
TerrainGrid buildTerrain(const Brisvane::CourseRoute& route);

} // namespace assetgen
