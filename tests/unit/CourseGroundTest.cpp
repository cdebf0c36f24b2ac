// The generated ground as the course: it lies under every object of the layout
// at that object's base, keeps the sheep in the world, and its route can be
// raced but not cut short. Heights are read from the ground.obj the build
// generated (through the game's own reader) and from the height field it was
// cut from.
#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <tuple>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>
#include <glm/vec4.hpp>
#include <gtest/gtest.h>

#include "CourseLayout.h"
#include "CourseRoute.h"
#include "ModelDimensions.h"
#include "ObjReader.h"
#include "RaceResults.h"
#include "Sheep.h"
#include "Terrain.h"
#include "TestPaths.h"

namespace Layout = Brisvane::CourseLayout;
namespace Dim = assetgen::ModelDimensions;
using Brisvane::CourseRoute;
using assetgen::TerrainGrid;

namespace {

// The generated ground, with a coarse grid of buckets for finding the
// triangle under a point.
class GroundMesh {
public:
    GroundMesh() {
        const std::string path = std::string(HOLLOWBRAKE_BUILD_DIR) + "/resources/models/ground.obj";
        loaded = Brisvane::readObjMesh(path, positions, uvs, normals);
        for (size_t t = 0; t + 2 < positions.size(); t += 3) {
            glm::vec2 lo(1e9f), hi(-1e9f);
            for (size_t k = t; k < t + 3; ++k) {
                lo = glm::min(lo, glm::vec2(positions[k].x, positions[k].z));
                hi = glm::max(hi, glm::vec2(positions[k].x, positions[k].z));
            }
            for (int bx = bucket(lo.x); bx <= bucket(hi.x); ++bx)
                for (int bz = bucket(lo.y); bz <= bucket(hi.y); ++bz)
                    buckets[bx * bucketsPerSide + bz].push_back(t);
        }
    }

    // Height of the highest triangle above (x, z), by a vertical ray; NaN
    // where there is no ground.
    float heightAt(float x, float z) const { return hitAt(x, z).second; }

    // The first corner of the highest triangle above (x, z); npos where
    // there is no ground.
    size_t triangleAt(float x, float z) const { return hitAt(x, z).first; }

    bool loaded = false;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec3> normals;

private:
    std::pair<size_t, float> hitAt(float x, float z) const {
        float best = std::nanf("");
        size_t triangle = std::string::npos;
        for (size_t t : buckets[bucket(x) * bucketsPerSide + bucket(z)]) {
            const glm::vec3 &a = positions[t], &b = positions[t + 1], &c = positions[t + 2];
            const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
            if (std::fabs(d) < 1e-9f)
                continue;
            const float wa = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
            const float wb = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
            const float wc = 1.0f - wa - wb;
            if (wa < -1e-5f || wb < -1e-5f || wc < -1e-5f)
                continue;
            const float h = wa * a.y + wb * b.y + wc * c.y;
            if (std::isnan(best) || h > best) {
                best = h;
                triangle = t;
            }
        }
        return {triangle, best};
    }

    static constexpr int bucketsPerSide = 64;
    static constexpr float bucketSize = 5.0f;
    static int bucket(float v) {
        return std::min(std::max(static_cast<int>(std::floor((v + 160.0f) / bucketSize)), 0), bucketsPerSide - 1);
    }
    std::vector<std::vector<size_t>> buckets = std::vector<std::vector<size_t>>(bucketsPerSide * bucketsPerSide);
};

const GroundMesh& ground() {
    static const GroundMesh mesh;
    return mesh;
}

const TerrainGrid& terrain() {
    static const TerrainGrid grid = assetgen::buildTerrain(CourseRoute());
    return grid;
}

// ---------------------------------------------------------------------------
// Under every object

struct ObjectBase {
    std::string name;
    float x, z;
    float base;    // height of the object's foot, or the bottom of its collision shape
    bool resting;  // lies on the ground: may sink a little, must never float
};

std::vector<ObjectBase> layoutObjects() {
    std::vector<ObjectBase> objects;
    auto add = [&](const std::string& kind, size_t i, const Layout::Placement& p, float base, bool resting) {
        objects.push_back({kind + " " + std::to_string(i + 1), p.position.x, p.position.z, base, resting});
    };
    for (size_t i = 0; i < std::size(Layout::trees); ++i)
        add("tree", i, Layout::trees[i], Layout::trees[i].position.y, false);
    for (size_t i = 0; i < std::size(Layout::stones); ++i) {
        const auto& s = Layout::stones[i];
        add("stone", i, s, s.position.y - Dim::sphereRadius * s.scale.y, true);
    }
    for (size_t i = 0; i < std::size(Layout::scarecrows); ++i)
        add("scarecrow", i, Layout::scarecrows[i], Layout::scarecrows[i].position.y, false);
    for (size_t i = 0; i < std::size(Layout::strawBales); ++i)
        add("straw bale", i, Layout::strawBales[i], Layout::strawBales[i].position.y - Dim::baleHalfHeight, true);
    for (size_t i = 0; i < std::size(Layout::barrels); ++i)
        add("barrel", i, Layout::barrels[i], Layout::barrels[i].position.y - Dim::sphereRadius, true);
    add("start flag", 0, Layout::startFlag, Layout::startFlag.position.y, false);
    add("finish flag", 0, Layout::finishFlag, Layout::finishFlag.position.y, false);
    add("barn", 0, Layout::barn, 0.0f, false);
    return objects;
}

class GroundUnderObject : public ::testing::TestWithParam<ObjectBase> {};

TEST_P(GroundUnderObject, IsAtTheObjectsBase) {
    const ObjectBase& object = GetParam();
    ASSERT_TRUE(ground().loaded);
    const float h = ground().heightAt(object.x, object.z);
    ASSERT_FALSE(std::isnan(h)) << "no ground under " << object.name;
    if (object.resting) {
        EXPECT_GE(h, object.base - 0.01f) << object.name << " floats";
        EXPECT_LE(h, object.base + 0.3f) << object.name << " is buried";
    } else {
        EXPECT_NEAR(h, object.base, 0.3f) << object.name;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryObjectOfTheLayout, GroundUnderObject, ::testing::ValuesIn(layoutObjects()),
                         [](const ::testing::TestParamInfo<ObjectBase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

TEST(CourseGround, SheepStartOnLevelGroundBelowThem) {
    for (int player = 0; player < Layout::maxPlayers; ++player) {
        const glm::vec3 p = Layout::sheepStartPosition(player);
        const float h = ground().heightAt(p.x, p.z);
        EXPECT_LT(h + 0.7f, p.y) << "player " << player << " starts inside the ground";
        // Level: no sheep rolls off before its player pushes.
        for (float d : {-1.0f, 1.0f}) {
            EXPECT_NEAR(ground().heightAt(p.x + d, p.z), h, 1e-3f) << "player " << player;
            EXPECT_NEAR(ground().heightAt(p.x, p.z + d), h, 1e-3f) << "player " << player;
        }
    }
}

// Grid rings between a point and the grid's edge (0 on the outermost ring).
int ringOf(const TerrainGrid& g, int c, int r) {
    return std::min(std::min(c, g.columns - 1 - c), std::min(r, g.rows - 1 - r));
}

// The rim: a hill whose crest has a hollow behind it, and the outermost ring a
// wall out of that hollow (a whole wall above the ground just inside it,
// over one grid step: far steeper than a sheep climbs) that stands above the
// crest, so a sheep that comes over the crest cannot climb out of the world.
TEST(CourseGround, RimWallsTheWorldIn) {
    const TerrainGrid& g = terrain();
    float lowestWall = 1e9f, lowestOverCrest = 1e9f;
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) {
            if (ringOf(g, c, r) != 0)
                continue;
            const int ic = std::min(std::max(c, 1), g.columns - 2), ir = std::min(std::max(r, 1), g.rows - 2);
            const int cc = std::min(std::max(c, assetgen::rimCrestRing), g.columns - 1 - assetgen::rimCrestRing);
            const int cr = std::min(std::max(r, assetgen::rimCrestRing), g.rows - 1 - assetgen::rimCrestRing);
            lowestWall = std::min(lowestWall, g.at(c, r) - g.at(ic, ir));
            lowestOverCrest = std::min(lowestOverCrest, g.at(c, r) - g.at(cc, cr));
        }
    EXPECT_GE(lowestWall, 7.0f);
    EXPECT_GE(lowestOverCrest, 0.9f);
    // And everything of the layout lies inside the hill's crest.
    const int ring = assetgen::rimCrestRing;
    for (const ObjectBase& object : layoutObjects()) {
        EXPECT_GT(object.x, g.x(ring)) << object.name;
        EXPECT_LT(object.x, g.x(g.columns - 1 - ring)) << object.name;
        EXPECT_GT(object.z, g.z(ring)) << object.name;
        EXPECT_LT(object.z, g.z(g.rows - 1 - ring)) << object.name;
    }
}

// From every place of the route, a follower camera's eye (about 2.2 above the
// floor, looking down the route and tilted down at the sheep, the view's top
// edge about 5.8 degrees up) sees the rim low: no point of the rim's crest or
// of its outer wall, within the camera's sight (150) and its horizontal field
// of view, stands higher than a line of sight 8 degrees up, unless the open
// ground in front of the hill already rises above 5 degrees: then it is that
// hillside, lit like any other, that fills the top of the view.
TEST(CourseGround, RimStaysLowSeenFromEveryPlaceOfTheRoute) {
    const TerrainGrid& g = terrain();
    const float eyeOverFloor = 2.2f, sight = 150.0f;
    const float halfFieldCosine = std::cos(29.0f * 3.14159265f / 180.0f);
    const float highest = std::tan(8.0f * 3.14159265f / 180.0f);
    const float openGround = std::tan(5.0f * 3.14159265f / 180.0f);
    float worst = -1e9f;
    glm::vec2 worstPlace(0.0f);
    const CourseRoute route;
    const Layout::Vec3& flag = Layout::finishFlag.position;
    const float finish = route.placeOf(flag.x, flag.z).distance;
    const float start = route.placeOf(Layout::sheepStart.x, Layout::sheepStart.z).distance;
    for (const CourseRoute::Sample& s : route.samples()) {
        if (s.distance < start)
            continue; // behind the sheep at the start
        if (s.distance > finish)
            break; // the race is over
        const glm::vec2 ahead = s.tangent;
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.columns; ++c) {
                if (ringOf(g, c, r) > assetgen::rimCrestRing)
                    continue;
                const glm::vec2 to = glm::vec2(g.x(c), g.z(r)) - s.position;
                const float distance = glm::length(to);
                if (distance > sight || glm::dot(to, ahead) < halfFieldCosine * distance)
                    continue;
                const float rise = (g.at(c, r) - s.floor - eyeOverFloor) / distance;
                const int fc = std::min(std::max(c, assetgen::rimFootRing), g.columns - 1 - assetgen::rimFootRing);
                const int fr = std::min(std::max(r, assetgen::rimFootRing), g.rows - 1 - assetgen::rimFootRing);
                const glm::vec2 toFoot = glm::vec2(g.x(fc), g.z(fr)) - s.position;
                const float footRise = (g.at(fc, fr) - s.floor - eyeOverFloor) / std::max(glm::length(toFoot), 1.0f);
                if (footRise >= openGround)
                    continue;
                if (rise > worst) {
                    worst = rise;
                    worstPlace = s.position;
                }
            }
    }
    EXPECT_LT(worst, highest) << "the rim rises " << std::atan(worst) * 180.0f / 3.14159265f
                              << " degrees above the eye's horizontal from " << worstPlace.x << ", " << worstPlace.y;
}

// ---------------------------------------------------------------------------
// Rounded ground

// Corners of the ground's triangles grouped by position.
std::map<std::tuple<long, long, long>, std::vector<size_t>> cornersByPosition() {
    std::map<std::tuple<long, long, long>, std::vector<size_t>> groups;
    const auto& p = ground().positions;
    for (size_t i = 0; i < p.size(); ++i)
        groups[{std::lround(p[i].x * 1000.0f), std::lround(p[i].y * 1000.0f), std::lround(p[i].z * 1000.0f)}]
            .push_back(i);
    return groups;
}

// The ground is lit as one smooth surface: every corner at a point has the
// same normal, so no shading step runs along a triangle's edge.
TEST(CourseGround, NormalsAreSmoothAcrossEveryEdge) {
    ASSERT_TRUE(ground().loaded);
    const auto& n = ground().normals;
    ASSERT_EQ(n.size(), ground().positions.size());
    float worst = 1.0f;
    for (const auto& [key, corners] : cornersByPosition())
        for (size_t i : corners)
            worst = std::min(worst, glm::dot(n[i], n[corners.front()]));
    EXPECT_GT(worst, 0.999f); // as far as the file's digits keep them
}

// Grass and dirt slopes (faces whose normal rises at least 45 degrees, which
// the shader shows without rock) bend smoothly: two such neighbouring
// triangles meet at no sharper angle than 51 degrees (pinned shapes with flat
// faces left ridges of 60 and more), away from the rim's hollow, which lies
// out of the cameras' sight behind its crest.
TEST(CourseGround, GrassAndDirtHaveNoSharpRidge) {
    ASSERT_TRUE(ground().loaded);
    const auto& p = ground().positions;
    const TerrainGrid& g = terrain();
    const float margin = g.spacing * static_cast<float>(assetgen::rimCrestRing) - 0.01f;
    auto insideRimCrest = [&](const glm::vec3& v) {
        return v.x > g.x(0) + margin && v.x < g.x(g.columns - 1) - margin && v.z > g.z(0) + margin &&
               v.z < g.z(g.rows - 1) - margin;
    };
    std::vector<glm::vec3> faces(p.size() / 3);
    std::vector<bool> gentle(faces.size());
    for (size_t t = 0; t < faces.size(); ++t) {
        faces[t] = glm::normalize(glm::cross(p[3 * t + 1] - p[3 * t], p[3 * t + 2] - p[3 * t]));
        faces[t] *= faces[t].y < 0.0f ? -1.0f : 1.0f;
        gentle[t] = faces[t].y >= 0.71f && insideRimCrest(p[3 * t]) && insideRimCrest(p[3 * t + 1]) &&
                    insideRimCrest(p[3 * t + 2]);
    }
    // Triangles by edge (the edge's two ends' keys, in order).
    auto key = [](const glm::vec3& v) {
        return std::make_tuple(std::lround(v.x * 1000.0f), std::lround(v.y * 1000.0f), std::lround(v.z * 1000.0f));
    };
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, std::vector<size_t>> edges;
    for (size_t t = 0; t < faces.size(); ++t)
        for (int k = 0; k < 3; ++k) {
            auto a = key(p[3 * t + k]), b = key(p[3 * t + (k + 1) % 3]);
            edges[a < b ? std::make_pair(a, b) : std::make_pair(b, a)].push_back(t);
        }
    float worst = 0.0f;
    glm::vec3 where(0.0f);
    for (const auto& [edge, triangles] : edges) {
        if (triangles.size() != 2 || !gentle[triangles[0]] || !gentle[triangles[1]])
            continue;
        const float cosine = std::min(1.0f, glm::dot(faces[triangles[0]], faces[triangles[1]]));
        const float angle = std::acos(cosine) * 180.0f / 3.14159265f;
        if (angle > worst) {
            worst = angle;
            where = p[3 * triangles[0]];
        }
    }
    EXPECT_LT(worst, 51.0f) << "at " << where.x << ", " << where.y << ", " << where.z;
}

// A tree that stands well above the floor right beside it (or on it) stands on
// a rounded mound, not on a straight-faced cone rising from the floor: along
// every line out from its trunk, no face of the ground slopes unbent for more
// than a short stretch (a grid cell's faces ran on for 1.45 units and more
// between the tree's footing and the floor).
TEST(CourseGround, TreesHighBesideTheFloorStandOnRoundedGround) {
    ASSERT_TRUE(ground().loaded);
    const CourseRoute route;
    const auto& p = ground().positions;
    const float reach = 2.7f, step = 0.05f, longestStraight = 1.3f;
    int trees = 0;
    for (size_t i = 0; i < std::size(Layout::trees); ++i) {
        const auto& tree = Layout::trees[i];
        const CourseRoute::Place place = route.placeOf(tree.position.x, tree.position.z);
        CourseRoute::Place edge = place;
        edge.offset = std::copysign(place.halfWidth, place.offset);
        const bool besideFloor = std::fabs(place.offset) - place.halfWidth < 4.0f;
        if (tree.kind != Brisvane::ObstacleKind::tree || !besideFloor || tree.position.y - CourseRoute::floorProfile(edge) < 1.5f)
            continue;
        ++trees;
        float straightest = 0.0f;
        for (int ray = 0; ray < 32; ++ray) {
            const float angle = 2.0f * 3.14159265f * static_cast<float>(ray) / 32.0f;
            size_t previous = std::string::npos;
            float straight = 0.0f;
            for (float r = 0.0f; r <= reach; r += step) {
                const size_t t = ground().triangleAt(tree.position.x + r * std::cos(angle),
                                                     tree.position.z + r * std::sin(angle));
                ASSERT_NE(t, std::string::npos);
                const glm::vec3 n = glm::normalize(glm::cross(p[t + 1] - p[t], p[t + 2] - p[t]));
                straight = t == previous && std::fabs(n.y) < 0.98f ? straight + step : 0.0f;
                straightest = std::max(straightest, straight);
                previous = t;
            }
        }
        EXPECT_LT(straightest, longestStraight) << "tree " << i + 1;
    }
    EXPECT_GE(trees, 8);
}

// The rim is ground like any other: its triangles take the projected terrain
// (grass or rock by slope, no stone of their own), and none lies over the
// track or near an object of the layout.
TEST(CourseGround, RimTrianglesAreTerrainOutsideTheCourse) {
    ASSERT_TRUE(ground().loaded);
    const auto& p = ground().positions;
    const auto& uv = ground().uvs;
    const TerrainGrid& g = terrain();
    const float reach = g.spacing * static_cast<float>(assetgen::rimCrestRing) + 0.01f;
    const CourseRoute route;
    const std::vector<ObjectBase> objects = layoutObjects();
    size_t rimTriangles = 0;
    for (size_t t = 0; t + 2 < p.size(); t += 3) {
        bool rim = true; // the crest and the hollow and wall behind it
        for (size_t k = t; k < t + 3; ++k)
            rim = rim && (p[k].x < g.x(0) + reach || p[k].x > g.x(g.columns - 1) - reach ||
                  p[k].z < g.z(0) + reach || p[k].z > g.z(g.rows - 1) - reach);
        if (!rim)
            continue;
        ++rimTriangles;
        const glm::vec3 centre = (p[t] + p[t + 1] + p[t + 2]) / 3.0f;
        EXPECT_TRUE(uv[t].x >= 50.0f && uv[t].x < 150.0f) << "rim triangle at " << centre.x << ", " << centre.z;
        for (const ObjectBase& object : objects)
            EXPECT_GT(std::hypot(centre.x - object.x, centre.z - object.z), 3.0f) << object.name;
    }
    EXPECT_GT(rimTriangles, 0u);
}

// ---------------------------------------------------------------------------
// The route: followable, and not to be cut short

// The steepest slope (rise over run) at every grid point.
std::vector<float> steepness(const TerrainGrid& g) {
    std::vector<float> slope(g.heights.size(), 0.0f);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) {
            const int c0 = std::max(c - 1, 0), c1 = std::min(c + 1, g.columns - 1);
            const int r0 = std::max(r - 1, 0), r1 = std::min(r + 1, g.rows - 1);
            const float gx = (g.at(c1, r) - g.at(c0, r)) / (static_cast<float>(c1 - c0) * g.spacing);
            const float gz = (g.at(c, r1) - g.at(c, r0)) / (static_cast<float>(r1 - r0) * g.spacing);
            slope[static_cast<size_t>(r) * g.columns + c] = std::sqrt(gx * gx + gz * gz);
        }
    return slope;
}

// Where a sheep can get by itself on the height field: downhill anywhere, and
// uphill only where the ground is no steeper than 35 degrees (a push alone
// climbs 26.6; a nearly frictionless sheep on steeper ground slides down its
// fall line whichever way it pushes), or over a mere bump. Points in
// `blocked` are walls.
std::vector<bool> reachableFrom(const std::vector<size_t>& starts, const std::vector<bool>& blocked) {
    const TerrainGrid& g = terrain();
    const float maxClimb = std::tan(35.0f * 3.14159265f / 180.0f);
    static const std::vector<float> slope = steepness(g);
    std::vector<bool> reached(g.heights.size(), false);
    std::deque<size_t> queue;
    for (size_t k : starts)
        if (!blocked[k]) {
            reached[k] = true;
            queue.push_back(k);
        }
    while (!queue.empty()) {
        const size_t k = queue.front();
        queue.pop_front();
        const int c = static_cast<int>(k % g.columns), r = static_cast<int>(k / g.columns);
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int nc = c + dc, nr = r + dr;
                if ((dc == 0 && dr == 0) || nc < 0 || nr < 0 || nc >= g.columns || nr >= g.rows)
                    continue;
                const size_t n = static_cast<size_t>(nr) * g.columns + nc;
                if (reached[n] || blocked[n])
                    continue;
                const float run = g.spacing * std::sqrt(static_cast<float>(dc * dc + dr * dr));
                const float rise = g.heights[n] - g.heights[k];
                const bool steep = rise > maxClimb * run || slope[k] > maxClimb || slope[n] > maxClimb;
                if (rise > 0.5f && steep)
                    continue;
                reached[n] = true;
                queue.push_back(n);
            }
    }
    return reached;
}

std::vector<size_t> pointsWhere(const std::function<bool(float x, float z)>& inside) {
    const TerrainGrid& g = terrain();
    std::vector<size_t> points;
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c)
            if (inside(g.x(c), g.z(r)))
                points.push_back(static_cast<size_t>(r) * g.columns + c);
    return points;
}

std::vector<size_t> startPoints() {
    return pointsWhere([](float x, float z) {
        return std::fabs(x - Layout::sheepStart.x) < 3.0f && z > 85.0f && z < 92.0f;
    });
}

// The size of the generated flag model's bounding box, as the flag reads it.
glm::vec3 flagExtent() {
    static const glm::vec3 extent = [] {
        std::vector<glm::vec3> positions, normals;
        std::vector<glm::vec2> uvs;
        EXPECT_TRUE(Brisvane::readObjMesh("resources/models/flag.obj", positions, uvs, normals));
        glm::vec3 low(1e9f), high(-1e9f);
        for (const glm::vec3& p : positions) {
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        return positions.empty() ? glm::vec3(0.0f) : high - low;
    }();
    return extent;
}

// The race's own finish rule around the finish flag.
bool inFinishArea(float x, float z) {
    const Layout::Vec3& flag = Layout::finishFlag.position;
    return Brisvane::isInFinishArea({x, 0.0f, z}, {flag.x, flag.y, flag.z}, flagExtent());
}

bool reachesFinish(const std::vector<bool>& reached) {
    for (size_t k : pointsWhere(inFinishArea))
        if (reached[k])
            return true;
    return false;
}

TEST(CourseRouteTest, FinishCanBeReachedFromTheStart) {
    const std::vector<bool> none(terrain().heights.size(), false);
    EXPECT_TRUE(reachesFinish(reachableFrom(startPoints(), none)));
}

// Cut the route at one place with a barrier from the foot of its inner wall
// out to the rim: if the finish can still be reached, there is a way round
// that part of the route - a shortcut across the field or over a wall.
class RouteCut : public ::testing::TestWithParam<float> {};

TEST_P(RouteCut, LeavesNoWayRoundToTheFinish) {
    const CourseRoute route;
    const TerrainGrid& g = terrain();
    const float distance = GetParam();
    const CourseRoute::Sample* cut = nullptr;
    for (const CourseRoute::Sample& s : route.samples())
        if (s.distance >= distance) {
            cut = &s;
            break;
        }
    ASSERT_NE(cut, nullptr);
    const glm::vec2 inner = cut->position + cut->inward * (cut->innerWall - 1.0f);
    const glm::vec2 outer = cut->position - cut->inward * 400.0f;
    std::vector<bool> blocked(g.heights.size(), false);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) {
            const glm::vec2 p(g.x(c), g.z(r));
            const glm::vec2 along = outer - inner;
            const float t = std::min(std::max(glm::dot(p - inner, along) / glm::dot(along, along), 0.0f), 1.0f);
            if (glm::length(p - (inner + along * t)) <= g.spacing)
                blocked[static_cast<size_t>(r) * g.columns + c] = true;
        }
    EXPECT_FALSE(reachesFinish(reachableFrom(startPoints(), blocked)))
        << "the finish can be reached without passing " << cut->position.x << ", " << cut->position.y;
}

// Every 40 units from just past the start to just before the finish.
std::vector<float> cutDistances() {
    std::vector<float> d;
    for (float s = 60.0f; s < CourseRoute().length() - 70.0f; s += 40.0f)
        d.push_back(s);
    return d;
}

INSTANTIATE_TEST_SUITE_P(AlongTheRoute, RouteCut, ::testing::ValuesIn(cutDistances()),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return "at_" + std::to_string(static_cast<int>(info.param));
                         });

// Obstacles on the track leave a sheep room to pass on one side.
TEST(CourseRouteTest, ObstaclesOnTheTrackLeaveRoomToPass) {
    const CourseRoute route;
    const float room = 2.0f; // a sheep is 1.4 wide
    struct Obstacle {
        std::string name;
        glm::vec2 at;
        float radius;
    };
    std::vector<Obstacle> obstacles;
    for (size_t i = 0; i < std::size(Layout::stones); ++i) {
        const auto& s = Layout::stones[i];
        obstacles.push_back({"stone " + std::to_string(i + 1), {s.position.x, s.position.z}, Dim::sphereRadius * s.scale.x});
    }
    for (size_t i = 0; i < std::size(Layout::barrels); ++i)
        obstacles.push_back({"barrel " + std::to_string(i + 1), {Layout::barrels[i].position.x, Layout::barrels[i].position.z},
                             Dim::sphereRadius});
    for (size_t i = 0; i < std::size(Layout::strawBales); ++i)
        obstacles.push_back({"bale " + std::to_string(i + 1),
                             {Layout::strawBales[i].position.x, Layout::strawBales[i].position.z},
                             std::hypot(Dim::baleHalfLength, Dim::baleHalfDepth)});
    for (size_t i = 0; i < std::size(Layout::trees); ++i) {
        const auto& t = Layout::trees[i];
        if (t.kind != Brisvane::ObstacleKind::treeTrunk) {
            obstacles.push_back({"tree " + std::to_string(i + 1), {t.position.x, t.position.z}, Dim::stumpRootRadius});
            continue;
        }
        // A fallen trunk: points along its length.
        const glm::mat4 m = Layout::placementMatrix(t);
        for (float x = -Dim::trunkHalfLength; x <= Dim::trunkHalfLength; x += 1.0f) {
            const glm::vec4 p = m * glm::vec4(x, 0.0f, 0.0f, 1.0f);
            obstacles.push_back({"trunk " + std::to_string(i + 1), {p.x, p.z}, Dim::trunkRadius + 0.05f});
        }
    }
    for (const Obstacle& o : obstacles) {
        const CourseRoute::Place place = route.placeOf(o.at.x, o.at.y);
        if (std::fabs(place.offset) - o.radius >= place.halfWidth)
            continue; // beside the track
        // Room on each side between the obstacle and the floor's edges.
        const float inwardRoom = place.innerWidth - (place.offset + o.radius);
        const float outwardRoom = place.outerWidth + (place.offset - o.radius);
        EXPECT_GE(std::max(inwardRoom, outwardRoom), room) << o.name;
    }
}

// A sheep with the real body (a 0.7 sphere of 100 kg, its own gravity 19,
// damping, nearly no friction) pushed along the route by one key's impulse,
// steering for a point a little ahead on the centre line, gets from the start
// to the finish over the bare ground.
TEST(CourseRouteTest, SheepBodyPushedAlongTheCentreLineReachesTheFinishOverTheBareGround) {
    ASSERT_TRUE(ground().loaded);
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -10, 0));

    btTriangleMesh triangles;
    const auto& p = ground().positions;
    for (size_t t = 0; t + 2 < p.size(); t += 3)
        triangles.addTriangle(btVector3(p[t].x, p[t].y, p[t].z), btVector3(p[t + 1].x, p[t + 1].y, p[t + 1].z),
                              btVector3(p[t + 2].x, p[t + 2].y, p[t + 2].z), true);
    btBvhTriangleMeshShape groundShape(&triangles, true, true);
    btRigidBody groundBody(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &groundShape));
    world.addRigidBody(&groundBody);

    namespace Tuning = Brisvane::SheepTuning;
    btSphereShape sphere(Tuning::sphereRadius(Layout::sheepScale.x, Layout::sheepScale.y, Layout::sheepScale.z));
    const glm::vec3 start = Layout::sheepStartPosition(1);
    btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), btVector3(start.x, start.y, start.z)));
    const btVector3 inertia(Tuning::inertia, Tuning::inertia, Tuning::inertia);
    btRigidBody sheep(btRigidBody::btRigidBodyConstructionInfo(Tuning::mass, &motion, &sphere, inertia));
    world.addRigidBody(&sheep);
    sheep.setActivationState(DISABLE_DEACTIVATION);
    sheep.setDamping(Tuning::linearDamping, Tuning::angularDamping);
    sheep.setGravity(btVector3(0, Tuning::gravity, 0));
    sheep.setFriction(Tuning::friction);

    const CourseRoute route;
    const auto& samples = route.samples();
    size_t progress = 0;
    const float dt = 1.0f / 60.0f;
    float time = 0.0f;
    bool finished = false;
    float worstOffset = 0.0f;
    for (; time < 150.0f && !finished; time += dt) {
        const btVector3 at = sheep.getCenterOfMassPosition();
        const glm::vec2 here(at.x(), at.z());
        // Nearest centre-line point, searched a little ahead of the last one.
        size_t nearest = progress;
        for (size_t i = progress; i < std::min(progress + 80, samples.size()); ++i)
            if (glm::length(samples[i].position - here) < glm::length(samples[nearest].position - here))
                nearest = i;
        progress = nearest;
        worstOffset = std::max(worstOffset, glm::length(samples[nearest].position - here));
        const glm::vec2 aim = samples[std::min(nearest + 16, samples.size() - 1)].position;
        // Push towards where the sheep should be going, correcting its drift.
        const btVector3 v = sheep.getLinearVelocity();
        const glm::vec2 wanted = glm::normalize(aim - here) * 14.0f - glm::vec2(v.x(), v.z());
        if (glm::length(wanted) > 1e-3f) {
            const glm::vec2 push = glm::normalize(wanted) * Tuning::pushStrength * dt;
            sheep.applyCentralImpulse(btVector3(push.x, 0.0f, push.y));
        }
        world.stepSimulation(dt, 10, dt / 10.0f);
        finished = inFinishArea(at.x(), at.z());
    }
    world.removeRigidBody(&sheep);
    world.removeRigidBody(&groundBody);
    EXPECT_TRUE(finished) << "stuck near " << samples[progress].position.x << ", " << samples[progress].position.y
                          << " after " << time << " s";
    EXPECT_LT(worstOffset, 12.0f) << "the sheep left the track";
    EXPECT_GT(time, 25.0f) << "the race is over too soon to be decided along the route";
}

} // namespace
