#include "Terrain.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>

#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <glm/vec4.hpp>

#include "CourseLayout.h"
#include "ModelDimensions.h"
#include "Procedural.h"

namespace assetgen {

using Brisvane::CourseRoute;

namespace {

namespace Layout = Brisvane::CourseLayout;
namespace Dim = ModelDimensions;

// How firmly a grid point is pinned; a stronger pin overrides a weaker one.
enum Pin : int {
    unpinned = 0,
    wall = 1,     // inner walls and the low ground round the barn's hill
    track = 2,    // the track's floor
    padArea = 3,  // the ground under an object
    padCore = 4,  // the corners of the grid cell an object stands in
    rim = 5,      // the outermost ring, the world's last wall
};

// The footprint of one object in its own (model) frame.
struct Footprint {
    glm::mat4 toModel{1.0f}; // world -> model, without scale
    glm::vec3 scale{1.0f};
    float radius = 0.0f;     // a disc of this radius, or
    float halfX = 0.0f;      // a rectangle of these half sizes
    float halfZ = 0.0f;
    float height = 0.0f;     // the ground height under it
    float x = 0.0f, z = 0.0f;

    bool covers(float px, float pz) const {
        const glm::vec4 m = toModel * glm::vec4(px, 0.0f, pz, 1.0f);
        const float mx = m.x / scale.x, mz = m.z / scale.z;
        if (radius > 0.0f)
            return mx * mx + mz * mz <= radius * radius;
        return std::fabs(mx) <= halfX && std::fabs(mz) <= halfZ;
    }
};

Footprint footprintOf(const Layout::Placement& p, float height) {
    Footprint f;
    f.toModel = glm::inverse(Layout::placementMatrix(p));
    f.scale = {p.scale.x, p.scale.y, p.scale.z};
    f.height = height;
    f.x = p.position.x;
    f.z = p.position.z;
    return f;
}

Footprint disc(const Layout::Placement& p, float radius, float height) {
    Footprint f = footprintOf(p, height);
    f.radius = radius;
    return f;
}

Footprint rectangle(const Layout::Placement& p, float halfX, float halfZ, float height) {
    Footprint f = footprintOf(p, height);
    f.halfX = halfX;
    f.halfZ = halfZ;
    return f;
}

// The ground under every object of the layout.
std::vector<Footprint> objectFootprints() {
    std::vector<Footprint> pads;
    const float margin = 0.4f;
    for (const auto& tree : Layout::trees) {
        const float y = tree.position.y;
        if (tree.kind == Brisvane::ObstacleKind::treeTrunk)
            pads.push_back(rectangle(tree, Dim::trunkHalfLength + margin, Dim::trunkRadius + margin, y));
        else
            pads.push_back(disc(tree, (tree.kind == Brisvane::ObstacleKind::tree ? Dim::treeRootRadius : Dim::stumpRootRadius) + margin, y));
    }
    for (const auto& stone : Layout::stones) {
        const float s = stone.scale.y;
        const float bottom = stone.position.y - Dim::sphereRadius * s + Dim::restingSink * s;
        pads.push_back(disc(stone, Dim::stoneBaseRadius + 0.2f, bottom));
    }
    for (const auto& scarecrow : Layout::scarecrows)
        pads.push_back(disc(scarecrow, Dim::scarecrowPostRadius + margin, scarecrow.position.y));
    for (const auto& bale : Layout::strawBales) {
        // Bales are loose: they rest on the ground rather than sinking into it.
        const float bottom = bale.position.y - Dim::baleHalfHeight + 0.02f;
        pads.push_back(rectangle(bale, Dim::baleHalfLength + 0.3f, Dim::baleHalfDepth + 0.3f, bottom));
    }
    for (const auto& barrel : Layout::barrels) {
        const float bottom = barrel.position.y - Dim::sphereRadius + Dim::restingSink;
        pads.push_back(disc(barrel, Dim::barrelBaseRadius + 0.3f, bottom));
    }
    for (const auto& flag : {Layout::startFlag, Layout::finishFlag})
        pads.push_back(rectangle(flag, Dim::gateHalfSize + 0.6f, Dim::gateHalfSize + 0.6f, flag.position.y));
    pads.push_back(rectangle(Layout::barn, Dim::barnHalfWidth + 1.6f, Dim::barnHalfLength + 1.6f, 0.0f));

    // The duck floats; the ground under it lets a sheep pass close below it.
    const Layout::Placement duck{Layout::duckPosition, Layout::noRotation, Layout::unitScale};
    pads.push_back(disc(duck, 1.6f, Layout::duckPosition.y - 1.45f));
    // The sheep drop onto a level start plateau round the start gate.
    const Layout::Placement plateau{{115.0f, 0.0f, 88.4f}, Layout::noRotation, Layout::unitScale};
    pads.push_back(rectangle(plateau, 19.0f, 10.5f, Layout::startFlag.position.y));
    return pads;
}

// A mound round an object on the track runs out over at least moundRunMin
// units beyond its footprint, longer for a higher one.
constexpr float moundRunMin = 3.0f;
constexpr float moundRunPerRise = 2.2f;

// Half the width of the crests of the inner wall and the outer bank.
constexpr float crestHalfWidth = 2.5f;
// The outer bank's crest: how far beyond the floor's edge, and how high.
constexpr float outerBankDistance = 7.0f;
constexpr float outerBankHeight = 3.5f;

// The low ground round the barn's hill, through the stones that lie in it.
struct MoatPoint {
    float x, z, height;
};
const MoatPoint moat[] = {
    {-1.5f, 25.6f, -16.0f}, {28.3f, 38.8f, -16.0f}, {52.0f, 10.0f, -16.8f},  {51.4f, -27.2f, -17.9f},
    {38.0f, -46.0f, -17.5f}, {-1.5f, -45.3f, -16.9f}, {-22.0f, -40.0f, -15.5f}, {-24.5f, -6.4f, -13.6f},
    {-22.0f, 12.0f, -14.8f}, {-1.5f, 25.6f, -16.0f},
};

class PinnedGrid {
public:
    explicit PinnedGrid(HeightGrid& grid)
        : grid(grid), pins(grid.heights.size(), unpinned) {}

    // Pins a point unless a stronger pin holds it; equal walls keep the higher.
    void pin(int column, int row, float height, Pin strength) {
        if (column < 0 || row < 0 || column >= grid.columns || row >= grid.rows)
            return;
        const size_t k = static_cast<size_t>(row) * grid.columns + column;
        if (strength < pins[k])
            return;
        if (strength == pins[k] && strength == wall)
            height = std::max(height, grid.heights[k]);
        pins[k] = strength;
        grid.heights[k] = height;
    }

    // Calls visit(column, row) for every grid point within `radius` of (x, z).
    void around(float x, float z, float radius, const std::function<void(int, int)>& visit) const {
        const int c0 = static_cast<int>(std::floor((x - radius - grid.x0) / grid.spacing));
        const int c1 = static_cast<int>(std::ceil((x + radius - grid.x0) / grid.spacing));
        const int r0 = static_cast<int>(std::floor((z - radius - grid.z0) / grid.spacing));
        const int r1 = static_cast<int>(std::ceil((z + radius - grid.z0) / grid.spacing));
        for (int r = std::max(r0, 0); r <= std::min(r1, grid.rows - 1); ++r)
            for (int c = std::max(c0, 0); c <= std::min(c1, grid.columns - 1); ++c)
                if (std::hypot(grid.x(c) - x, grid.z(r) - z) <= radius)
                    visit(c, r);
    }

    bool isFree(size_t k) const { return pins[k] == unpinned; }
    int strength(int column, int row) const { return pins[static_cast<size_t>(row) * grid.columns + column]; }
    float height(int column, int row) const { return grid.at(column, row); }
    const std::vector<int>& strengths() const { return pins; }

private:
    HeightGrid& grid;
    std::vector<int> pins;
};

// Where the floor holds a corner of an object's cell, the floor keeps it
// unless `coreOverFloor`.
void pinObjects(PinnedGrid& pinned, const HeightGrid& grid, bool coreOverFloor = true) {
    for (const Footprint& pad : objectFootprints()) {
        const float reach = std::max(pad.radius, std::hypot(pad.halfX, pad.halfZ)) * std::max(pad.scale.x, pad.scale.z);
        pinned.around(pad.x, pad.z, reach + grid.spacing, [&](int c, int r) {
            if (pad.covers(grid.x(c), grid.z(r)))
                pinned.pin(c, r, pad.height, padArea);
        });
        // The four corners of the cell the object stands in: the ground is
        // then flat and exactly at the object's base right under it.
        const int c = static_cast<int>(std::floor((pad.x - grid.x0) / grid.spacing));
        const int r = static_cast<int>(std::floor((pad.z - grid.z0) / grid.spacing));
        for (int dr = 0; dr <= 1; ++dr)
            for (int dc = 0; dc <= 1; ++dc) {
                const bool inside = c + dc >= 0 && r + dr >= 0 && c + dc < grid.columns && r + dr < grid.rows;
                if (inside && (coreOverFloor || pinned.strength(c + dc, r + dr) != track))
                    pinned.pin(c + dc, r + dr, pad.height, padCore);
            }
    }
}

// An object that stands higher than the track's floor under it lifts the
// floor round it into a rounded mound: a cosine bump from the object's
// footprint (its full height) down to the floor over a run that keeps the
// mound's flanks gentle, its crest and foot without a kink.
struct Mound {
    float x, z;
    float reach; // radius of the object's footprint
    float run;   // from the footprint's edge to the mound's foot
    float rise;  // above the floor under the object
};

std::vector<Mound> trackMounds(const CourseRoute& route) {
    std::vector<Mound> mounds;
    for (const Footprint& pad : objectFootprints()) {
        const CourseRoute::Place place = route.placeOf(pad.x, pad.z);
        if (std::fabs(place.offset) > place.halfWidth)
            continue;
        const float rise = pad.height - CourseRoute::floorProfile(place);
        if (rise <= 0.0f)
            continue;
        const float reach = std::max(pad.radius, std::min(pad.halfX, pad.halfZ)) * std::min(pad.scale.x, pad.scale.z);
        mounds.push_back({pad.x, pad.z, reach, std::max(moundRunMin, moundRunPerRise * rise), rise});
    }
    return mounds;
}

// The floor's height at (x, z) at `place`, raised by any mound there.
float floorWithMounds(const std::vector<Mound>& mounds, float x, float z, const CourseRoute::Place& place) {
    float lift = 0.0f;
    for (const Mound& m : mounds) {
        const float t = (std::hypot(x - m.x, z - m.z) - m.reach) / m.run;
        if (t < 1.0f)
            lift = std::max(lift, m.rise * (t <= 0.0f ? 1.0f : 0.5f + 0.5f * std::cos(pi * t)));
    }
    return CourseRoute::floorProfile(place) + lift;
}

void pinTrack(PinnedGrid& pinned, const HeightGrid& grid, const CourseRoute& route) {
    const std::vector<Mound> mounds = trackMounds(route);
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.columns; ++c) {
            const CourseRoute::Place place = route.placeOf(grid.x(c), grid.z(r));
            if (std::fabs(place.offset) <= place.halfWidth)
                pinned.pin(c, r, floorWithMounds(mounds, grid.x(c), grid.z(r), place), track);
        }
    // The wall on the inner side of the loop: nobody climbs it, so nobody
    // cuts across the field or from the start straight to the finish.
    // Its crest is a broad ridge, so it stands as one wall rather than a row of peaks.
    for (const CourseRoute::Sample& s : route.samples()) {
        const glm::vec2 crest = s.position + s.inward * (s.innerWall + crestHalfWidth);
        pinned.around(crest.x, crest.y, crestHalfWidth,
                      [&](int c, int r) { pinned.pin(c, r, s.floor + innerWallHeight, wall); });
    }
    // A lower bank on the outer side, where trees and the open land begin.
    for (const CourseRoute::Sample& s : route.samples()) {
        const glm::vec2 crest = s.position - s.inward * (s.outerWidth + outerBankDistance);
        pinned.around(crest.x, crest.y, crestHalfWidth,
                      [&](int c, int r) { pinned.pin(c, r, s.floor + outerBankHeight, wall); });
    }
    const int count = static_cast<int>(sizeof moat / sizeof moat[0]);
    for (int i = 0; i + 1 < count; ++i) {
        const MoatPoint& a = moat[i];
        const MoatPoint& b = moat[i + 1];
        const float length = std::hypot(b.x - a.x, b.z - a.z);
        const int steps = static_cast<int>(std::ceil(length / 1.0f));
        for (int k = 0; k <= steps; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(steps);
            pinned.around(a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t, 2.0f,
                          [&](int c, int r) { pinned.pin(c, r, a.height + (b.height - a.height) * t, wall); });
        }
    }
}

// Lets every free point settle between the pinned ones by successive
// over-relaxation, first as a stretched membrane (the mean of its four
// neighbours) and then as a bent plate, which rounds off the cones the
// membrane leaves round single pins. The edge mirrors the points inside it.
// Free points start at the mean of the pinned ones, or where they are when
// `fromCurrent` (a field that only needs to settle round a few new pins).
void relax(HeightGrid& grid, const PinnedGrid& pinned, bool fromCurrent = false) {
    double sum = 0.0;
    size_t count = 0;
    for (size_t k = 0; k < grid.heights.size(); ++k)
        if (!pinned.isFree(k)) {
            sum += grid.heights[k];
            ++count;
        }
    const float mean = count ? static_cast<float>(sum / static_cast<double>(count)) : 0.0f;
    for (size_t k = 0; k < grid.heights.size(); ++k)
        if (pinned.isFree(k) && !fromCurrent)
            grid.heights[k] = mean;
    auto h = [&](int c, int r) {
        c = c < 0 ? -c : (c >= grid.columns ? 2 * (grid.columns - 1) - c : c);
        r = r < 0 ? -r : (r >= grid.rows ? 2 * (grid.rows - 1) - r : r);
        return grid.at(c, r);
    };
    auto sweep = [&](float omega, const std::function<float(int, int)>& target) {
        for (int r = 0; r < grid.rows; ++r)
            for (int c = 0; c < grid.columns; ++c) {
                const size_t k = static_cast<size_t>(r) * grid.columns + c;
                if (pinned.isFree(k))
                    grid.heights[k] += omega * (target(c, r) - grid.heights[k]);
            }
    };
    auto membrane = [&](int c, int r) { return 0.25f * (h(c - 1, r) + h(c + 1, r) + h(c, r - 1) + h(c, r + 1)); };
    // Tension t against bending b: the point where t * (4h - sum4) + b * (20h - 8 sum4 + 2 diagonals + far) = 0.
    const float tension = 1.0f, bending = 3.0f;
    auto plate = [&](int c, int r) {
        const float near = h(c - 1, r) + h(c + 1, r) + h(c, r - 1) + h(c, r + 1);
        const float diagonal = h(c - 1, r - 1) + h(c + 1, r - 1) + h(c - 1, r + 1) + h(c + 1, r + 1);
        const float far = h(c - 2, r) + h(c + 2, r) + h(c, r - 2) + h(c, r + 2);
        return (tension * near + bending * (8.0f * near - 2.0f * diagonal - far)) / (4.0f * tension + 20.0f * bending);
    };
    for (int iteration = 0; iteration < 1500; ++iteration)
        sweep(1.9f, membrane);
    for (int iteration = 0; iteration < 2000; ++iteration)
        sweep(1.6f, plate);
}

// Gentle undulation on open ground, fading out near anything pinned.
void roughen(HeightGrid& grid, const PinnedGrid& pinned) {
    // Grid steps to the nearest pinned point, by breadth-first search.
    std::vector<int> steps(grid.heights.size(), -1);
    std::deque<size_t> queue;
    for (size_t k = 0; k < grid.heights.size(); ++k)
        if (!pinned.isFree(k)) {
            steps[k] = 0;
            queue.push_back(k);
        }
    while (!queue.empty()) {
        const size_t k = queue.front();
        queue.pop_front();
        const int c = static_cast<int>(k % grid.columns), r = static_cast<int>(k / grid.columns);
        const int dc[] = {1, -1, 0, 0}, dr[] = {0, 0, 1, -1};
        for (int n = 0; n < 4; ++n) {
            const int nc = c + dc[n], nr = r + dr[n];
            if (nc < 0 || nr < 0 || nc >= grid.columns || nr >= grid.rows)
                continue;
            const size_t nk = static_cast<size_t>(nr) * grid.columns + nc;
            if (steps[nk] < 0) {
                steps[nk] = steps[k] + 1;
                queue.push_back(nk);
            }
        }
    }
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.columns; ++c) {
            const size_t k = static_cast<size_t>(r) * grid.columns + c;
            if (steps[k] <= 0)
                continue;
            // Slopes right beside the pins get small lumps, open ground larger swells.
            const float fade = std::min(1.0f, static_cast<float>(steps[k]) / 4.0f);
            const float swells = fractalNoise(grid.x(c) * 0.05f, grid.z(r) * 0.05f, 0.5f, 3, 0.5f, 907u) - 0.5f;
            const float lumps = fractalNoise(grid.x(c) * 0.25f, grid.z(r) * 0.25f, 2.5f, 2, 0.5f, 911u) - 0.5f;
            grid.heights[k] += fade * 3.0f * swells + 1.2f * lumps;
        }
}

// The rim: a hill round the world whose crest stands rimCrestHeight above the
// ground its hillside rises from (the settled ground rimFootRing rings in), or
// less where that would hide the sky from the track.
// Behind the crest the hill falls into a hollow out of the cameras' sight, and
// the outermost ring rises from it a little above the crest: a sheep that
// comes over the crest with all its speed spent on the hillside cannot climb
// out of the hollow and off the world. The crest alone is pinned; the
// relaxation shapes the hillside up to it. The hill holds its rings even where
// the track runs on to the edge (past the finish) or the start's plateau
// reaches it: no object stands there.
void pinRim(PinnedGrid& pinned, const HeightGrid& settled, const CourseRoute& route) {
    // Lower where the track runs near, so the sky shows above the crest from
    // it, but always a little above the ground it rises from.
    auto crestAbove = [&](int c, int r) {
        const int fc = std::clamp(c, rimFootRing, settled.columns - 1 - rimFootRing);
        const int fr = std::clamp(r, rimFootRing, settled.rows - 1 - rimFootRing);
        const float foot = settled.at(fc, fr);
        const float floor = route.placeOf(settled.x(c), settled.z(r)).floor;
        return std::max(foot + rimCrestLowest, std::min(foot + rimCrestHeight, floor + rimCrestOverFloor));
    };
    for (int r = 0; r < settled.rows; ++r)
        for (int c = 0; c < settled.columns; ++c) {
            const int ring = settled.ringOf(c, r);
            if (ring > 0 && ring <= rimCrestRing)
                pinned.pin(c, r, ring < rimCrestRing ? crestAbove(c, r) - rimHollowDepth : crestAbove(c, r), rim);
        }
    // The outermost ring stands above the crest and a whole wall above the
    // ground just inside it, hollow or (where an object's pad or the track
    // holds that ground) not.
    for (int r = 0; r < settled.rows; ++r)
        for (int c = 0; c < settled.columns; ++c)
            if (settled.ringOf(c, r) == 0) {
                const int ic = std::clamp(c, 1, settled.columns - 2), ir = std::clamp(r, 1, settled.rows - 2);
                const float wallTop = std::max(crestAbove(c, r) + rimLipHeight,
                                               pinned.height(ic, ir) + rimHollowDepth + rimLipHeight);
                pinned.pin(c, r, wallTop, rim);
            }
}

// Rounds the crests and feet of banks, walls and mounds that the pins leave
// sharp: a few passes of a 3 x 3 binomial filter over the points that hold no
// object and no track (the outer `keptRings` rings keep their shape: the
// rim's own, or a patch's edge).
void roundOff(HeightGrid& grid, const PinnedGrid& pinned, int keptRings) {
    for (int pass = 0; pass < roundingPasses; ++pass) {
        const HeightGrid before = grid;
        for (int r = 1; r + 1 < grid.rows; ++r)
            for (int c = 1; c + 1 < grid.columns; ++c) {
                const size_t k = static_cast<size_t>(r) * grid.columns + c;
                if (pinned.strengths()[k] > wall || grid.ringOf(c, r) < keptRings)
                    continue;
                float sum = 0.0f;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc)
                        sum += static_cast<float>((2 - std::abs(dc)) * (2 - std::abs(dr))) * before.at(c + dc, r + dr);
                grid.heights[k] = sum / 16.0f;
            }
    }
}

// An object stands high beside the floor when its footing lies on the floor
// or within this much of its edge, and this much above the floor's edge.
constexpr float besideFloorReach = 1.5f * terrainSpacing;
constexpr float besideFloorRise = 1.0f;

bool standsHighBesideFloor(const Footprint& pad, const CourseRoute& route) {
    const CourseRoute::Place place = route.placeOf(pad.x, pad.z);
    const float beyond = std::fabs(place.offset) - place.halfWidth;
    CourseRoute::Place edge = place;
    edge.offset = std::copysign(place.halfWidth, place.offset);
    return beyond < besideFloorReach && pad.height - CourseRoute::floorProfile(edge) > besideFloorRise;
}

// The blocks of cells to cut finer: patchCells square round every object that
// stands high beside the floor, blocks that overlap or come within a cell of
// each other merged into the square that holds both.
std::vector<TerrainPatch> patchBlocks(const TerrainGrid& grid, const CourseRoute& route) {
    std::vector<TerrainPatch> blocks;
    for (const Footprint& pad : objectFootprints()) {
        if (!standsHighBesideFloor(pad, route))
            continue;
        const float half = 0.5f * static_cast<float>(patchCells);
        TerrainPatch block;
        block.column = static_cast<int>(std::lround((pad.x - grid.x0) / grid.spacing - half));
        block.row = static_cast<int>(std::lround((pad.z - grid.z0) / grid.spacing - half));
        block.cells = patchCells;
        blocks.push_back(block);
    }
    auto near = [](const TerrainPatch& a, const TerrainPatch& b) {
        return a.column <= b.column + b.cells && b.column <= a.column + a.cells && a.row <= b.row + b.cells &&
               b.row <= a.row + a.cells;
    };
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < blocks.size() && !merged; ++i)
            for (size_t j = i + 1; j < blocks.size() && !merged; ++j)
                if (near(blocks[i], blocks[j])) {
                    TerrainPatch& a = blocks[i];
                    const TerrainPatch& b = blocks[j];
                    const int column = std::min(a.column, b.column), row = std::min(a.row, b.row);
                    a.cells = std::max(std::max(a.column + a.cells, b.column + b.cells) - column,
                                       std::max(a.row + a.cells, b.row + b.cells) - row);
                    a.column = column;
                    a.row = row;
                    blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
    }
    return blocks;
}

// Shapes one block's fine points: its edge on the straight lines between the
// grid's points round it, the floor, walls and footings pinned as on the grid
// (the floor keeps its points from the cell corners under an object), the rest
// settled and rounded between them.
void shapePatch(TerrainPatch& patch, const TerrainGrid& grid, const CourseRoute& route) {
    const int n = terrainSubdivisions;
    HeightGrid& fine = patch.fine;
    fine.columns = fine.rows = patch.cells * n + 1;
    fine.x0 = grid.x(patch.column);
    fine.z0 = grid.z(patch.row);
    fine.spacing = grid.spacing / static_cast<float>(n);
    fine.heights.assign(static_cast<size_t>(fine.columns) * fine.rows, 0.0f);
    for (int j = 0; j < fine.rows; ++j)
        for (int i = 0; i < fine.columns; ++i) {
            const int c = patch.column + std::min(i / n, patch.cells - 1);
            const int r = patch.row + std::min(j / n, patch.cells - 1);
            const float fx = static_cast<float>(i - (c - patch.column) * n) / static_cast<float>(n);
            const float fz = static_cast<float>(j - (r - patch.row) * n) / static_cast<float>(n);
            const float low = grid.at(c, r) + (grid.at(c + 1, r) - grid.at(c, r)) * fx;
            const float high = grid.at(c, r + 1) + (grid.at(c + 1, r + 1) - grid.at(c, r + 1)) * fx;
            fine.at(i, j) = low + (high - low) * fz;
        }
    PinnedGrid pinned(fine);
    for (int j = 0; j < fine.rows; ++j)
        for (int i = 0; i < fine.columns; ++i)
            if (fine.ringOf(i, j) == 0)
                pinned.pin(i, j, fine.at(i, j), rim);
    pinTrack(pinned, fine, route);
    pinObjects(pinned, fine, false);
    relax(fine, pinned, true);
    roundOff(fine, pinned, 1);
}

// Cuts the cells round objects that stand high beside the floor finer and
// gives the grid's points inside each block the heights shaped there.
void refineBesideFloor(TerrainGrid& grid, const CourseRoute& route) {
    grid.patches = patchBlocks(grid, route);
    for (TerrainPatch& patch : grid.patches) {
        shapePatch(patch, grid, route);
        for (int r = 1; r < patch.cells; ++r)
            for (int c = 1; c < patch.cells; ++c)
                grid.at(patch.column + c, patch.row + r) = patch.fine.at(c * terrainSubdivisions, r * terrainSubdivisions);
    }
}

} // namespace

TerrainGrid buildTerrain(const CourseRoute& route) {
    TerrainGrid grid;
    grid.columns = terrainColumns;
    grid.rows = terrainRows;
    grid.x0 = terrainX0;
    grid.z0 = terrainZ0;
    grid.spacing = terrainSpacing;
    grid.heights.assign(static_cast<size_t>(grid.columns) * grid.rows, 0.0f);
    PinnedGrid pinned(grid);
    pinObjects(pinned, grid);
    pinTrack(pinned, grid, route);
    relax(grid, pinned);
    const TerrainGrid settled = grid;
    pinRim(pinned, settled, route);
    relax(grid, pinned, true);
    roughen(grid, pinned);
    roundOff(grid, pinned, rimCrestRing + 1);
    refineBesideFloor(grid, route);
    return grid;
}

} // namespace assetgen
