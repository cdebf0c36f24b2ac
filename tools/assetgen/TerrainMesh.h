#pragma once

// The course's height field cut into triangles: two per grid cell, the
// patches' finer cells inside their blocks, the cells round a block fanned to
// meet its edge points (no crack, no point lying on another triangle's edge),
// and the rim's hollow behind its crest, out of every camera's sight, in runs
// of cells cut as one along the world's edge.

#include <vector>

#include <glm/vec3.hpp>

#include "Terrain.h"

namespace assetgen {

struct TerrainMesh {
    struct Triangle {
        unsigned corner[3];   // into points, counter-clockwise seen from above
        int cellRow;          // the grid row of the cell it was cut from
        bool rim;             // part of the rim's crest or what lies behind it
        glm::vec3 cellNormal; // the normal across the cell's diagonals
    };
    std::vector<glm::vec3> points; // the grid's points first, row by row
    std::vector<Triangle> triangles;
};

// Cuts the height field into triangles.
TerrainMesh triangulateTerrain(const TerrainGrid& grid);

} // namespace assetgen
