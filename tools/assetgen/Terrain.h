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

// Heights on a regular grid of points.
struct HeightGrid {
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

// A square block of the course's cells cut finer, where an object stands high
// right beside the track's floor: one cell between the floor and the object's
// footing leaves room for nothing but a straight-faced cone, the finer points
// shape a rounded mound. Its outermost points lie on the edges of the cells
// round it, on the straight lines between their corners; its points on the
// course's own grid points hold the same heights as those.
struct TerrainPatch {
    int column = 0; // the block's first cell
    int row = 0;
    int cells = 0;  // cells along each side
    HeightGrid fine; // terrainSubdivisions points per cell and side
};

// The course's height field: the grid, and the blocks of it cut finer (apart
// from each other: no two share a cell's edge).
struct TerrainGrid : HeightGrid {
    std::vector<TerrainPatch> patches;

    // The patch the cell (column, row) lies in, or nullptr.
    const TerrainPatch* patchOf(int column, int row) const {
        for (const TerrainPatch& p : patches)
            if (column >= p.column && column < p.column + p.cells && row >= p.row && row < p.row + p.cells)
                return &p;
        return nullptr;
    }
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
// Fine cells per grid cell along each side of a patch, and the patch's cells
// along each side (centred on the object).
constexpr int terrainSubdivisions = 3;
constexpr int patchCells = 3;
// Cells of the rim's hollow, behind its crest, cut as one along the world's
// edge where its outermost rings run straight within rimRunTolerance: up to
// this many along x, and along z up to as many as one tile of the ground's
// planar texture mapping spans.
constexpr int rimRunAlongX = 8;
constexpr int rimRunAlongZ = 2;
constexpr float rimRunTolerance = 0.3f;
// Passes of the filter that rounds crests and feet off the pinned shapes.
constexpr int roundingPasses = 3;
// Height of the walls on the inner side of the track above its floor.
constexpr float innerWallHeight = 11.0f;

// Shapes the course's height field around the route and the layout's objects.
TerrainGrid buildTerrain(const Brisvane::CourseRoute& route);

} // namespace assetgen
