// The generated levels of detail: every model's coarser levels keep to their
// budget and their stated error, and the ground's chunks meet without a gap
// at whatever levels two neighbours are drawn. The checks read the files the
// build generated, as the game does.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <glm/common.hpp>
#include <gtest/gtest.h>

#include "MeshLevelFile.h"
#include "ObjReader.h"
#include "SimplifiedLevels.h"
#include "TestPaths.h"

using namespace Brisvane;

namespace {

const std::vector<std::string> modelNames = {
    "sheep_body", "sheep_leg", "barn",    "barrel",    "flag", "scarecrow_body", "scarecrow_arms", "stone_1",
    "stone_2",    "stone_3",   "strawBale", "tree",    "tree_stump", "tree_trunk", "duck"};

std::string modelPath(const std::string& name) {
    return std::string(HOLLOWBRAKE_BUILD_DIR) + "/resources/models/" + name + ".obj";
}

// One level as read from a levels file.
struct Level {
    int part = 0, level = 0;
    float error = 0.0f;
    std::vector<glm::vec3> positions;
};

std::vector<Level> readLevels(const std::string& name) {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec3> normals;
    std::vector<ObjGroupRange> groups;
    EXPECT_TRUE(readObjGroups(levelsPathFor(modelPath(name)), positions, uvs, normals, groups)) << name;
    std::vector<Level> levels;
    for (const ObjGroupRange& group : groups) {
        Level level;
        EXPECT_TRUE(parseLevelGroupName(group.name.c_str(), level.part, level.level, level.error)) << group.name;
        level.positions.assign(positions.begin() + static_cast<long>(group.firstCorner),
                               positions.begin() + static_cast<long>(group.firstCorner + group.cornerCount));
        levels.push_back(level);
    }
    return levels;
}

std::vector<glm::vec3> readModel(const std::string& name) {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec3> normals;
    EXPECT_TRUE(readObjMesh(modelPath(name), positions, uvs, normals)) << name;
    return positions;
}

void boundsOf(const std::vector<glm::vec3>& positions, glm::vec3& low, glm::vec3& high) {
    low = glm::vec3(INFINITY);
    high = glm::vec3(-INFINITY);
    for (const glm::vec3& p : positions) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
}

float largestSide(const std::vector<glm::vec3>& positions) {
    glm::vec3 low, high;
    boundsOf(positions, low, high);
    const glm::vec3 side = high - low;
    return std::max({side.x, side.y, side.z});
}

// The distance from p to the segment ab.
float segmentDistance(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float t = glm::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-20f), 0.0f, 1.0f);
    return glm::length(p - (a + t * ab));
}

// The distance from p to the triangle abc: to its plane when p projects
// inside it, else to its nearest edge.
float triangleDistance(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 n = glm::cross(b - a, c - a);
    const float area = glm::length(n);
    if (area > 1e-12f) {
        const glm::vec3 unit = n / area;
        const glm::vec3 q = p - glm::dot(p - a, unit) * unit;
        const bool inside = glm::dot(glm::cross(b - a, q - a), n) >= 0.0f &&
                            glm::dot(glm::cross(c - b, q - b), n) >= 0.0f &&
                            glm::dot(glm::cross(a - c, q - c), n) >= 0.0f;
        if (inside)
            return std::abs(glm::dot(p - a, unit));
    }
    return std::min({segmentDistance(p, a, b), segmentDistance(p, b, c), segmentDistance(p, c, a)});
}

float surfaceDistance(const glm::vec3& p, const std::vector<glm::vec3>& mesh) {
    float best = INFINITY;
    for (size_t i = 0; i + 2 < mesh.size(); i += 3)
        best = std::min(best, triangleDistance(p, mesh[i], mesh[i + 1], mesh[i + 2]));
    return best;
}

// A point of a file, exact: the files keep four decimals.
using Point = std::tuple<long long, long long, long long>;
Point pointOf(const glm::vec3& p) {
    return {std::llround(p.x * 1.0e4f), std::llround(p.y * 1.0e4f), std::llround(p.z * 1.0e4f)};
}
using Edge = std::pair<Point, Point>;

// The edges of a triangle list that only one triangle has: its open border.
std::set<Edge> openEdges(const std::vector<glm::vec3>& triangles) {
    std::map<Edge, int> uses;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            Point a = pointOf(triangles[i + static_cast<size_t>(k)]);
            Point b = pointOf(triangles[i + static_cast<size_t>((k + 1) % 3)]);
            if (b < a)
                std::swap(a, b);
            ++uses[{a, b}];
        }
    std::set<Edge> open;
    for (const auto& [edge, count] : uses)
        if (count == 1)
            open.insert(edge);
    return open;
}

} // namespace

// Level 0 is the model itself; each level after it has fewer triangles and a
// larger error, within the coarsest budget; and the stated error really
// bounds how far the full mesh's corners and centres lie from the level's
// surface (measured here on its own, by projection onto each triangle).
TEST(ModelLevels, KeepTheirErrorWithinBudgetAndTellItTruly) {
    for (const std::string& name : modelNames) {
        const std::vector<glm::vec3> full = readModel(name);
        const std::vector<Level> levels = readLevels(name);
        ASSERT_FALSE(levels.empty()) << name;
        EXPECT_EQ(levels[0].positions, full) << name << ": level 0 is the model";
        EXPECT_EQ(levels[0].error, 0.0f) << name;
        const float budget = assetgen::levelBudgets.back().errorShare * largestSide(full);
        for (size_t k = 1; k < levels.size(); ++k) {
            const Level& level = levels[k];
            EXPECT_EQ(level.part, 0) << name;
            EXPECT_EQ(level.level, static_cast<int>(k)) << name;
            EXPECT_LT(level.positions.size(), levels[k - 1].positions.size()) << name << " level " << k;
            EXPECT_GT(level.error, levels[k - 1].error) << name << " level " << k;
            EXPECT_LE(level.error, budget) << name << " level " << k;
            float largest = 0.0f;
            for (size_t i = 0; i + 2 < full.size(); i += 3)
                for (const glm::vec3& p : {full[i], full[i + 1], full[i + 2], (full[i] + full[i + 1] + full[i + 2]) / 3.0f})
                    largest = std::max(largest, surfaceDistance(p, level.positions));
            // The file's six decimals of the error, and its four of the positions.
            EXPECT_LE(largest, level.error + 2e-4f) << name << " level " << k;
        }
    }
}

// Every model of more than a hundred triangles has a coarser level, faceted
// ones too (flat-shaded stones, the barn's walls, the tree's foliage): every
// corner of those has its own face's normal, which the simplifier takes for
// seams it must keep unless the corners are welded. A coarser level's corners
// are corners of the full model, normal and texture coordinates included.
TEST(ModelLevels, EveryModelOfManyTrianglesHasACoarserLevel) {
    for (const std::string& name : modelNames) {
        std::vector<glm::vec3> fullPositions, levelPositions, fullNormals, levelNormals;
        std::vector<glm::vec2> fullUvs, levelUvs;
        std::vector<ObjGroupRange> groups;
        ASSERT_TRUE(readObjMesh(modelPath(name), fullPositions, fullUvs, fullNormals)) << name;
        ASSERT_TRUE(readObjGroups(levelsPathFor(modelPath(name)), levelPositions, levelUvs, levelNormals, groups))
            << name;
        if (fullPositions.size() / 3 <= 100)
            continue;
        EXPECT_GE(groups.size(), 2u) << name << " has no coarser level";
        std::set<std::tuple<Point, Point, Point>> fullCorners;
        for (size_t i = 0; i < fullPositions.size(); ++i)
            fullCorners.insert({pointOf(fullPositions[i]), pointOf(glm::vec3(fullUvs[i], 0.0f)),
                                pointOf(fullNormals[i])});
        for (size_t i = 0; i < levelPositions.size(); ++i)
            EXPECT_TRUE(fullCorners.count({pointOf(levelPositions[i]), pointOf(glm::vec3(levelUvs[i], 0.0f)),
                                           pointOf(levelNormals[i])}))
                << name << ": corner " << i << " of its levels is no corner of the model";
    }
}

// A coarser level keeps to the full mesh's box: the culling and the level
// choice use that box for every level. It may shrink, by no more than its error.
TEST(ModelLevels, StayWithinTheModelsBoundsByNoMoreThanTheirError) {
    for (const std::string& name : modelNames) {
        const std::vector<Level> levels = readLevels(name);
        ASSERT_FALSE(levels.empty()) << name;
        glm::vec3 fullLow, fullHigh;
        boundsOf(levels[0].positions, fullLow, fullHigh);
        for (size_t k = 1; k < levels.size(); ++k) {
            glm::vec3 low, high;
            boundsOf(levels[k].positions, low, high);
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_GE(low[axis], fullLow[axis]) << name << " level " << k;
                EXPECT_LE(high[axis], fullHigh[axis]) << name << " level " << k;
                EXPECT_LE(low[axis] - fullLow[axis], levels[k].error + 1e-4f) << name << " level " << k;
                EXPECT_LE(fullHigh[axis] - high[axis], levels[k].error + 1e-4f) << name << " level " << k;
            }
        }
    }
}

namespace {

// The ground's chunks: per part, its levels' triangles, finest first.
std::vector<std::vector<Level>> groundChunks() {
    std::vector<std::vector<Level>> chunks;
    for (Level& level : readLevels("ground")) {
        if (level.level == 0)
            chunks.emplace_back();
        chunks.back().push_back(std::move(level));
    }
    return chunks;
}

} // namespace

// The chunks' full levels together are the ground, triangle for triangle, and
// every coarser level of a chunk keeps its budget.
TEST(GroundChunkLevels, TogetherAreTheGroundAndKeepTheirBudget) {
    const std::vector<glm::vec3> ground = readModel("ground");
    const std::vector<std::vector<Level>> chunks = groundChunks();
    ASSERT_GT(chunks.size(), 1u);
    std::multiset<std::vector<Point>> groundTriangles, chunkTriangles;
    for (size_t i = 0; i + 2 < ground.size(); i += 3)
        groundTriangles.insert({pointOf(ground[i]), pointOf(ground[i + 1]), pointOf(ground[i + 2])});
    for (const std::vector<Level>& chunk : chunks) {
        const std::vector<glm::vec3>& full = chunk[0].positions;
        for (size_t i = 0; i + 2 < full.size(); i += 3)
            chunkTriangles.insert({pointOf(full[i]), pointOf(full[i + 1]), pointOf(full[i + 2])});
        for (size_t k = 1; k < chunk.size(); ++k) {
            EXPECT_LT(chunk[k].positions.size(), chunk[k - 1].positions.size());
            EXPECT_LE(chunk[k].error, assetgen::levelBudgets.back().errorShare * largestSide(full));
        }
    }
    EXPECT_TRUE(groundTriangles == chunkTriangles);
}

// No level opens a hole or a crack: a chunk's open border at each level is
// that of its full level, and each of its edges that is not the ground's own
// outer border is an open edge of a neighbouring chunk at every one of that
// neighbour's levels, so any two levels side by side share the edge.
TEST(GroundChunkLevels, MeetTheirNeighboursAtEveryPairOfLevels) {
    const std::set<Edge> groundBorder = openEdges(readModel("ground"));
    const std::vector<std::vector<Level>> chunks = groundChunks();
    std::vector<std::vector<std::set<Edge>>> borders(chunks.size());
    for (size_t c = 0; c < chunks.size(); ++c)
        for (const Level& level : chunks[c])
            borders[c].push_back(openEdges(level.positions));

    int sharedEdges = 0;
    for (size_t c = 0; c < chunks.size(); ++c) {
        for (size_t k = 1; k < chunks[c].size(); ++k)
            EXPECT_TRUE(borders[c][k] == borders[c][0]) << "chunk " << c << " level " << k << " opens its border";
        for (const Edge& edge : borders[c][0]) {
            if (groundBorder.count(edge))
                continue;
            int neighbours = 0;
            for (size_t other = 0; other < chunks.size(); ++other) {
                if (other == c || !borders[other][0].count(edge))
                    continue;
                ++neighbours;
                for (size_t j = 0; j < chunks[other].size(); ++j)
                    for (size_t i = 0; i < chunks[c].size(); ++i)
                        EXPECT_TRUE(borders[c][i].count(edge) && borders[other][j].count(edge))
                            << "chunks " << c << " (level " << i << ") and " << other << " (level " << j << ")";
            }
            EXPECT_EQ(neighbours, 1) << "an edge of chunk " << c << " inside the ground has one neighbour";
            ++sharedEdges;
        }
    }
    EXPECT_GT(sharedEdges, 0);
}
