// The ground: the course's height field cut into triangles and textured from
// ground_texture. Triangles on and beside the track take the track band (u
// along the route, t across it), so the track's edges follow the route
// smoothly; everything else takes grass, or rock where it is steep.

#include <cmath>

#include <glm/geometric.hpp>

#include "CourseRoute.h"
#include "Generators.h"
#include "MeshBuilder.h"
#include "Procedural.h"
#include "Terrain.h"
#include "TextureAtlas.h"

namespace assetgen {

namespace {

// World units along the route for one repeat of the track band.
constexpr float trackRepeat = 44.0f;
// Width of the grassy verge beside the floor that the track band covers.
constexpr float vergeWidth = 5.0f;
// Terrain tiles span this many grid cells across z; along x they repeat after
// as many units as keeps their texels square.
constexpr int cellsPerTile = 2;
constexpr float tileDepth = cellsPerTile * terrainSpacing;
constexpr float tileWidth = tileDepth * static_cast<float>(GroundAtlas::size) / GroundAtlas::tileRows;
// Cells steeper than this are rock.
const float rockSlopeCosine = std::cos(52.0f * pi / 180.0f);

struct GroundPoint {
    glm::vec3 position;
    CourseRoute::Place place;
};

// The texture coordinate of a track-band vertex.
glm::vec2 trackUv(const CourseRoute::Place& place) {
    using GroundAtlas::trackEdge;
    const float d = std::fabs(place.offset);
    float across = d <= place.halfWidth ? trackEdge * d / place.halfWidth
                                        : trackEdge + (1.0f - trackEdge) * (d - place.halfWidth) / vergeWidth;
    across = std::min(across, 1.0f) * 0.98f * (place.offset < 0.0f ? -1.0f : 1.0f);
    const float row = GroundAtlas::track.y + GroundAtlas::track.h * (0.5f + 0.5f * across);
    return {place.distance / trackRepeat, 1.0f - row / static_cast<float>(GroundAtlas::size)};
}

bool onTrackBand(const GroundPoint* corners[3]) {
    float nearest = 1e9f, farthest = -1e9f;
    for (int i = 0; i < 3; ++i) {
        const CourseRoute::Place& p = corners[i]->place;
        if (std::fabs(p.offset) > p.halfWidth + vergeWidth)
            return false;
        nearest = std::min(nearest, p.distance);
        farthest = std::max(farthest, p.distance);
    }
    // Inside tight bends neighbouring points can be nearest to different parts
    // of the route; the band would be torn there.
    return farthest - nearest < 3.0f * terrainSpacing;
}

// Adds one triangle of the cell in grid row `cellRow`; `steep` picks rock
// rather than grass off the track.
void addTriangle(Mesh& mesh, const GroundPoint* corners[3], int cellRow, bool rim, bool steep) {
    MeshVertex v[3];
    for (int i = 0; i < 3; ++i)
        v[i].position = corners[i]->position;
    if (!rim && onTrackBand(corners)) {
        for (int i = 0; i < 3; ++i)
            v[i].uv = trackUv(corners[i]->place);
    } else {
        const PixelRect& band = steep ? GroundAtlas::rock : GroundAtlas::grass;
        const float tileStart = terrainZ0 + tileDepth * static_cast<float>(cellRow / cellsPerTile);
        for (int i = 0; i < 3; ++i) {
            const float across = (v[i].position.z - tileStart) / tileDepth;
            const float row = static_cast<float>(band.y + GroundAtlas::tileBorder) + across * GroundAtlas::tileRows;
            v[i].uv = {v[i].position.x / tileWidth, 1.0f - row / static_cast<float>(GroundAtlas::size)};
        }
    }
    mesh.addTriangle(v[0], v[1], v[2]);
}

} // namespace

Mesh buildGround() {
    const CourseRoute route;
    const TerrainGrid grid = buildTerrain(route);
    std::vector<GroundPoint> points;
    points.reserve(grid.heights.size());
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.columns; ++c)
            points.push_back({{grid.x(c), grid.at(c, r), grid.z(r)}, route.placeOf(grid.x(c), grid.z(r))});
    auto point = [&](int c, int r) { return &points[static_cast<size_t>(r) * grid.columns + c]; };

    Mesh ground;
    for (int r = 0; r + 1 < grid.rows; ++r)
        for (int c = 0; c + 1 < grid.columns; ++c) {
            const GroundPoint* p00 = point(c, r);
            const GroundPoint* p10 = point(c + 1, r);
            const GroundPoint* p01 = point(c, r + 1);
            const GroundPoint* p11 = point(c + 1, r + 1);
            const bool rim = r == 0 || c == 0 || r + 2 == grid.rows || c + 2 == grid.columns;
            // Rock or grass is chosen per cell, so their border runs along
            // the grid rather than zig-zagging through it.
            const glm::vec3 cellNormal = glm::normalize(glm::cross(p01->position - p10->position,
                                                                   p11->position - p00->position));
            const bool steep = rim || std::fabs(cellNormal.y) < rockSlopeCosine;
            // Split each cell along the diagonal whose ends differ least, so
            // ridges and gullies follow the grid instead of zig-zagging.
            if (std::fabs(p00->position.y - p11->position.y) <= std::fabs(p10->position.y - p01->position.y)) {
                const GroundPoint* a[3] = {p00, p01, p11};
                const GroundPoint* b[3] = {p00, p11, p10};
                addTriangle(ground, a, r, rim, steep);
                addTriangle(ground, b, r, rim, steep);
            } else {
                const GroundPoint* a[3] = {p00, p01, p10};
                const GroundPoint* b[3] = {p10, p01, p11};
                addTriangle(ground, a, r, rim, steep);
                addTriangle(ground, b, r, rim, steep);
            }
        }
    computeNormals(ground, 55.0f);
    return ground;
}

void generateGround(const std::string& resourcesDir) {
    writeObj(resourcesDir + "/models/ground.obj", buildGround(), "the course's ground, in world coordinates");
}

} // namespace assetgen
