#include "SimplifiedLevels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <meshoptimizer.h>

#include "MeshLevelFile.h"

namespace assetgen {

// Each level aims at half the triangles of the one before and may lose about
// twice as much. The budgets only bound how coarse a level may get: the game
// picks a level by the error it really has, so a coarse level is drawn only
// where its error is within a pixel.
const std::vector<LevelBudget> levelBudgets = {
    {0.5f, 0.02f},
    {0.25f, 0.05f},
    {0.125f, 0.1f},
    {0.0625f, 0.2f},
};

namespace {

// The OBJ writer keeps four decimals: simplifying the rounded positions makes
// corners that the file stores as one point one vertex here too.
// Rounded through the same text as the writer's, so that both agree on every
// half-way case.
float rounded(float value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value));
    return std::strtof(text, nullptr);
}
glm::vec3 rounded(const glm::vec3& p) { return {rounded(p.x), rounded(p.y), rounded(p.z)}; }

struct IndexedMesh {
    std::vector<MeshVertex> vertices;
    std::vector<unsigned int> indices;
};

IndexedMesh indexedMesh(const Mesh& mesh) {
    std::vector<MeshVertex> corners = mesh.vertices;
    for (MeshVertex& corner : corners)
        corner.position = rounded(corner.position);
    const size_t count = corners.size();
    IndexedMesh result;
    result.indices.resize(count);
    const size_t unique = meshopt_generateVertexRemap(result.indices.data(), nullptr, count, corners.data(), count,
                                                      sizeof(MeshVertex));
    result.vertices.resize(unique);
    meshopt_remapVertexBuffer(result.vertices.data(), corners.data(), count, sizeof(MeshVertex),
                              result.indices.data());
    return result;
}

Mesh unindexed(const std::vector<MeshVertex>& vertices, const std::vector<unsigned int>& indices, size_t count) {
    Mesh mesh;
    mesh.vertices.reserve(count);
    for (size_t i = 0; i < count; ++i)
        mesh.vertices.push_back(vertices[indices[i]]);
    return mesh;
}

// The largest distance from the corners and triangle centres of `from` to the
// surface of `to`.
float oneWayDistance(const Mesh& from, const Mesh& to) {
    float largest = 0.0f;
    const auto nearest = [&to](const glm::vec3& p) {
        float best = INFINITY;
        for (size_t i = 0; i + 2 < to.vertices.size(); i += 3)
            best = std::min(best, pointTriangleDistance(p, to.vertices[i].position, to.vertices[i + 1].position,
                                                        to.vertices[i + 2].position));
        return best;
    };
    for (size_t i = 0; i + 2 < from.vertices.size(); i += 3) {
        const glm::vec3& a = from.vertices[i].position;
        const glm::vec3& b = from.vertices[i + 1].position;
        const glm::vec3& c = from.vertices[i + 2].position;
        for (const glm::vec3& p : {a, b, c, (a + b + c) / 3.0f})
            largest = std::max(largest, nearest(p));
    }
    return largest;
}

// The same corners welded by position alone: a faceted mesh, whose every
// corner has its own face's normal, is otherwise all seams to the simplifier,
// which then can remove nothing.
struct WeldedMesh {
    std::vector<glm::vec3> positions;
    std::vector<unsigned int> indices;  // per corner of the full mesh
};

WeldedMesh weldedMesh(const IndexedMesh& indexed) {
    std::vector<glm::vec3> corners;
    corners.reserve(indexed.indices.size());
    for (unsigned int index : indexed.indices)
        corners.push_back(indexed.vertices[index].position);
    WeldedMesh welded;
    welded.indices.resize(corners.size());
    const size_t unique = meshopt_generateVertexRemap(welded.indices.data(), nullptr, corners.size(),
                                                      corners.data(), corners.size(), sizeof(glm::vec3));
    welded.positions.resize(unique);
    meshopt_remapVertexBuffer(welded.positions.data(), corners.data(), corners.size(), sizeof(glm::vec3),
                              welded.indices.data());
    return welded;
}

// A level simplified on the welded positions, given back as corners of the
// full mesh: each corner takes, of the full mesh's corners at its position,
// the one whose own normal is nearest the new triangle's, so that a facet
// keeps its face's normal and texture coordinates.
Mesh cornersOfWeldedLevel(const IndexedMesh& indexed, const WeldedMesh& welded,
                          const std::vector<unsigned int>& simplified, size_t count) {
    std::vector<std::vector<unsigned int>> cornersAt(welded.positions.size());
    for (size_t corner = 0; corner < welded.indices.size(); ++corner)
        cornersAt[welded.indices[corner]].push_back(indexed.indices[corner]);
    Mesh mesh;
    mesh.vertices.reserve(count);
    for (size_t i = 0; i + 2 < count; i += 3) {
        const glm::vec3& a = welded.positions[simplified[i]];
        const glm::vec3& b = welded.positions[simplified[i + 1]];
        const glm::vec3& c = welded.positions[simplified[i + 2]];
        const glm::vec3 cross = glm::cross(b - a, c - a);
        const float area = glm::length(cross);
        const glm::vec3 facing = area > 0.0f ? cross / area : glm::vec3(0.0f, 1.0f, 0.0f);
        for (size_t k = 0; k < 3; ++k) {
            const std::vector<unsigned int>& candidates = cornersAt[simplified[i + k]];
            unsigned int best = candidates.front();
            for (unsigned int candidate : candidates)
                if (glm::dot(indexed.vertices[candidate].normal, facing) >
                    glm::dot(indexed.vertices[best].normal, facing))
                    best = candidate;
            mesh.vertices.push_back(indexed.vertices[best]);
        }
    }
    return mesh;
}

} // namespace

float meshSize(const Mesh& mesh) {
    if (mesh.vertices.empty())
        return 0.0f;
    glm::vec3 low, high;
    mesh.bounds(low, high);
    const glm::vec3 extent = high - low;
    return std::max(extent.x, std::max(extent.y, extent.z));
}

float pointTriangleDistance(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    // The closest point by the Voronoi regions of the corners, edges and face.
    const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
        return glm::length(p - a);
    const glm::vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
        return glm::length(p - b);
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
        return glm::length(p - (a + ab * (d1 / (d1 - d3))));
    const glm::vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
        return glm::length(p - c);
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
        return glm::length(p - (a + ac * (d2 / (d2 - d6))));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f)
        return glm::length(p - (b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)))));
    const float sum = va + vb + vc;
    if (sum <= 0.0f) // a degenerate triangle: its corners were tried above
        return std::min(glm::length(ap), std::min(glm::length(bp), glm::length(cp)));
    return glm::length(p - (a + ab * (vb / sum) + ac * (vc / sum)));
}

float surfaceDistance(const Mesh& a, const Mesh& b) { return std::max(oneWayDistance(a, b), oneWayDistance(b, a)); }

std::vector<MeshLevel> buildLevels(const Mesh& full, bool lockBorder) {
    std::vector<MeshLevel> levels{{full, 0.0f}};
    const IndexedMesh indexed = indexedMesh(full);
    if (indexed.indices.size() < 6)
        return levels;
    const float size = meshSize(full);
    const float* positions = &indexed.vertices[0].position.x;
    const unsigned int options = lockBorder ? static_cast<unsigned int>(meshopt_SimplifyLockBorder) : 0u;
    // meshoptimizer measures its error against its own scale of the mesh.
    const float simplifierScale = meshopt_simplifyScale(positions, indexed.vertices.size(), sizeof(MeshVertex));
    const WeldedMesh welded = weldedMesh(indexed);
    std::vector<unsigned int> simplified(indexed.indices.size());
    // One level within `allowed` of the full mesh, simplified on the corners
    // as they are or on the welded positions; false when none saves enough.
    const auto tryLevel = [&](size_t target, float allowed, bool onWelded) {
        const float* from = onWelded ? &welded.positions[0].x : positions;
        const size_t vertexCount = onWelded ? welded.positions.size() : indexed.vertices.size();
        const size_t stride = onWelded ? sizeof(glm::vec3) : sizeof(MeshVertex);
        const std::vector<unsigned int>& indices = onWelded ? welded.indices : indexed.indices;
        // The simplifier's own error only estimates the distance: what it
        // makes is measured, and simplified less while that is too far.
        float simplifierError = simplifierScale > 0.0f ? allowed / simplifierScale : 0.0f;
        for (int attempt = 0; attempt < 6; ++attempt, simplifierError *= 0.5f) {
            const size_t count = meshopt_simplify(simplified.data(), indices.data(), indices.size(), from,
                                                  vertexCount, stride, target, simplifierError, options, nullptr);
            const size_t previous = levels.back().mesh.vertices.size();
            // A level that saves little is not worth a draw of its own.
            if (count == 0 || 4 * count > 3 * previous)
                return false;
            Mesh level = onWelded ? cornersOfWeldedLevel(indexed, welded, simplified, count)
                                  : unindexed(indexed.vertices, simplified, count);
            const float error = surfaceDistance(full, level);
            if (error <= allowed) {
                levels.push_back({std::move(level), error});
                return true;
            }
        }
        return false;
    };
    const auto tryEveryBudget = [&](bool onWelded) {
        for (const LevelBudget& budget : levelBudgets) {
            const float allowed = budget.errorShare * size;
            const size_t target = std::max<size_t>(
                3, 3 * static_cast<size_t>(budget.triangleShare * static_cast<float>(indexed.indices.size() / 3)));
            tryLevel(target, allowed, onWelded);
        }
    };
    tryEveryBudget(false);
    // Welding gives up the texture's seams (a triangle across one stretches
    // the texture between its charts), so only a mesh that the seams leave
    // without any coarser level is welded: a faceted one. The ground's chunks
    // keep their locked borders.
    if (levels.size() == 1 && !lockBorder)
        tryEveryBudget(true);
    return levels;
}

void writeLevels(const std::string& modelPath, const std::vector<std::vector<MeshLevel>>& parts,
                 const std::string& title) {
    std::vector<std::string> names;
    std::vector<ObjGroup> groups;
    for (size_t part = 0; part < parts.size(); ++part)
        for (size_t level = 0; level < parts[part].size(); ++level)
            names.push_back(Brisvane::levelGroupName(static_cast<int>(part), static_cast<int>(level),
                                                     parts[part][level].error));
    size_t name = 0;
    for (const std::vector<MeshLevel>& levels : parts)
        for (const MeshLevel& level : levels)
            groups.push_back({names[name++], &level.mesh});
    writeObjGroups(Brisvane::levelsPathFor(modelPath), groups, title);
}

void writeModelLevels(const std::string& modelPath, const Mesh& mesh, const std::string& title) {
    writeLevels(modelPath, {buildLevels(mesh, false)}, "levels of detail of the " + title);
}

} // namespace assetgen
