#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "MeshBuilder.h"

namespace assetgen {

// One version of a mesh and its error: the largest distance, in the mesh's own
// units, found between its surface and the full mesh's (0 for the full mesh).
struct MeshLevel {
    Mesh mesh;
    float error = 0.0f;
};

// What each coarser level may cost and lose: at most `triangleShare` of the
// full mesh's triangles is what the simplifier aims for, and at most
// `errorShare` of the mesh's size (its bounding box's largest side) is the
// error it may have. A level that cannot keep to its error is left out.
struct LevelBudget {
    float triangleShare;
    float errorShare;
};
extern const std::vector<LevelBudget> levelBudgets;

// The mesh's size as the budgets measure it: its bounding box's largest side.
float meshSize(const Mesh& mesh);

// The full mesh (level 0, error 0) followed by its simplified levels, one per
// budget that it could keep, coarsest last. Every level's vertices are vertices
// of the full mesh (positions rounded as the OBJ writer rounds them), so each
// lies within the full mesh's bounds. With `lockBorder` the vertices of the
// mesh's open edges, and so the open edges themselves, stay as they are:
// meshes that meet along those edges meet at every level. The same mesh gives
// the same levels on every run. A faceted mesh, which keeps no level with its
// seams, is simplified with its corners welded by position.
std::vector<MeshLevel> buildLevels(const Mesh& full, bool lockBorder);

// The distance from p to the triangle abc (its closest point, edges included).
float pointTriangleDistance(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
// The largest distance from the sample points of one mesh (its corners and
// the centres of its triangles) to the other mesh's surface, both ways.
float surfaceDistance(const Mesh& a, const Mesh& b);

// Writes the levels of every part (each part's levels finest first) into the
// levels file of `modelPath` (see MeshLevelFile.h), named part by part.
void writeLevels(const std::string& modelPath, const std::vector<std::vector<MeshLevel>>& parts,
                 const std::string& title);

// The levels of a model's whole mesh, written beside its file `modelPath`.
void writeModelLevels(const std::string& modelPath, const Mesh& mesh, const std::string& title);

} // namespace assetgen
