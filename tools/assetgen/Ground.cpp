// The ground: the course's height field cut into triangles and textured from
// ground_texture. Triangles on and beside the track take the track band (u
// along the route, t across it), so the track's edges follow the route
// smoothly; everything else takes grass and rock, which the lit shader
// projects onto the surface from world space (GroundProjection.h), blending
// them by the slope of the smoothed normal.

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "CourseRoute.h"
#include "Generators.h"
#include "GroundChunks.h"
#include "GroundProjection.h"
#include "MeshBuilder.h"
#include "Procedural.h"
#include "Terrain.h"
#include "TerrainMesh.h"
#include "TextureAtlas.h"
#include "TextureStretch.h"

namespace assetgen {

using Brisvane::CourseRoute;

namespace {

// Rows of the track band from its middle to where the track band's
// coordinates stop: the dirt's edge lies at trackEdge of them.
constexpr float trackRows = 0.98f * 0.5f * static_cast<float>(GroundAtlas::track.h);
// A track-band triangle whose texels are stretched more than this, or whose
// texel size strays further from the terrain's, takes the band's dirt
// projected from world space instead.
constexpr float trackStretchLimit = 1.49f;
constexpr float trackTexelMin = 0.8f; // relative to the terrain's texel size
constexpr float trackTexelMax = 1.3f;
// Units across the band that a unit of rise above the floor counts for,
// beyond the first raisedFloorFrom of it (a stone sunk in the floor lifts
// the ground under it a little and keeps the dirt).
constexpr float raisedFloorWeight = 2.0f;
constexpr float raisedFloorFrom = 1.0f;
// For whatever draws the ground without projecting it: terrain tiles span this
// many grid cells across z; along x they repeat after as many units as keeps
// their texels square.
constexpr int cellsPerTile = 2;
constexpr float tileDepth = cellsPerTile * terrainSpacing;
constexpr float tileWidth = tileDepth * static_cast<float>(GroundAtlas::size) / GroundAtlas::tileRows;
// Cells steeper than this take rock in the planar mapping, halfway across the
// slopes over which the lit shader blends grass into rock.
constexpr float rockSlopeCosine = 0.5f * (GroundProjection::rockFullCosine + GroundProjection::grassFullCosine);

struct GroundPoint {
    glm::vec3 position;
    CourseRoute::Place place;
};

// Across the track band the texture spans the floor's half width on each
// side, so the dirt ends where the floor does; along it, u advances so that
// texels stay square for the floor's average width there. Where the floor is
// much narrower or wider than usual the texture keeps a size near the
// terrain's instead, and the dirt's edge lies a little beyond or inside the
// floor's. The track band's u at a distance along the route is the integral
// of its rate.
class TrackBandMapping {
public:
    explicit TrackBandMapping(const CourseRoute& route) {
        float u = 0.0f;
        for (size_t i = 0; i < route.samples().size(); ++i) {
            const CourseRoute::Sample& s = route.samples()[i];
            if (i > 0) {
                const CourseRoute::Sample& previous = route.samples()[i - 1];
                const float width = 0.25f * (s.innerWidth + s.outerWidth + previous.innerWidth + previous.outerWidth);
                u += (s.distance - previous.distance) / (texelFor(width) * static_cast<float>(GroundAtlas::size));
            }
            distances.push_back(s.distance);
            us.push_back(u);
        }
    }

    // The texture coordinate of a track-band vertex at `place`, `height` high.
    glm::vec2 uv(const CourseRoute::Place& place, float height) const {
        // Past the band's end the rows run on to the band's edge: the lit
        // shader has faded the band into projected grass by then.
        float across = std::min(distanceAcross(place, height) / texelFor(place.halfWidth), roomFor(place));
        across *= place.offset < 0.0f ? -1.0f : 1.0f;
        const float row = static_cast<float>(GroundAtlas::track.y) + 0.5f * static_cast<float>(GroundAtlas::track.h) + across;
        return {GroundProjection::trackMarkU + uAt(place.distance), 1.0f - row / static_cast<float>(GroundAtlas::size)};
    }

    // Whether the track band shows at the point at `place`, `height` high.
    static bool reaches(const CourseRoute::Place& place, float height) {
        return distanceAcross(place, height) <= GroundProjection::bandRows * texelFor(place.halfWidth);
    }

private:
    // Rows the texture has beyond the band's middle on the place's side: the
    // outer side runs towards the top of the texture and ends with it; the
    // inner side, with the taller walls, runs on through grass and rock
    // (faded out, never seen) to the texture's bottom.
    static float roomFor(const CourseRoute::Place& place) {
        const float middle = static_cast<float>(GroundAtlas::track.y) + 0.5f * static_cast<float>(GroundAtlas::track.h);
        return place.offset < 0.0f ? middle : static_cast<float>(GroundAtlas::size) - middle;
    }

    // How far the point lies from the route's centre line, measured across
    // the floor and then up (or down) the bank beside it, so the verge's
    // grass climbs a bank without stretching.
    // Ground that stands well above the floor within its width (under a tree
    // at the floor's edge) counts as further across for its rise, so it turns
    // from dirt to grass as it rises.
    static float distanceAcross(const CourseRoute::Place& place, float height) {
        const float offset = std::fabs(place.offset);
        if (offset <= place.halfWidth)
            return offset + raisedFloorWeight * std::max(height - CourseRoute::floorProfile(place) - raisedFloorFrom, 0.0f);
        CourseRoute::Place edge = place;
        edge.offset = place.halfWidth;
        const float rise = height - CourseRoute::floorProfile(edge);
        return place.halfWidth + std::hypot(offset - place.halfWidth, rise);
    }

    // World units per texel for a floor of this half width: the floor's edge
    // lands on the dirt's edge unless that would take the texel size more
    // than a tenth below or a fifth above the terrain's.
    static float texelFor(float halfWidth) {
        const float fitted = halfWidth / (trackRows * GroundAtlas::trackEdge);
        return std::clamp(fitted, 0.9f * GroundProjection::texelSize, 1.2f * GroundProjection::texelSize);
    }

    float uAt(float distance) const {
        const size_t i = static_cast<size_t>(std::upper_bound(distances.begin(), distances.end(), distance) - distances.begin());
        if (i == 0)
            return us.front();
        if (i == distances.size())
            return us.back();
        const float t = (distance - distances[i - 1]) / std::max(distances[i] - distances[i - 1], 1e-6f);
        return us[i - 1] + (us[i] - us[i - 1]) * t;
    }

    std::vector<float> distances;
    std::vector<float> us;
};

// Whether the track band's mapping of the triangle keeps texels square enough
// and about as large as the terrain's.
bool trackBandFits(const MeshVertex (&v)[3]) {
    glm::vec3 p[3];
    glm::vec2 t[3];
    for (int i = 0; i < 3; ++i) {
        p[i] = v[i].position;
        t[i] = v[i].uv * static_cast<float>(GroundAtlas::size);
    }
    const TextureStretch s = textureStretch(p, t);
    const float relative = s.texel / GroundProjection::texelSize;
    return s.ratio <= trackStretchLimit && relative >= trackTexelMin && relative <= trackTexelMax;
}

// A triangle that the band reaches at any corner takes the band, so the
// band's dirt never ends at a triangle's edge: the band's own end lies in its
// verge, where the shader has blended it into the same projected grass that
// the terrain beyond shows. (A corner beyond the texture's rows on its side
// keeps the last row; the stretch that gives sends the triangle to the
// projected band, which reads t only for the fade.)
bool onTrackBand(const GroundPoint* corners[3]) {
    for (int i = 0; i < 3; ++i)
        if (TrackBandMapping::reaches(corners[i]->place, corners[i]->position.y))
            return true;
    return false;
}

// Inside tight bends neighbouring points can be nearest to different parts of
// the route; the band's coordinates along the route would be torn there.
bool tornAlongRoute(const GroundPoint* corners[3]) {
    float nearest = 1e9f, farthest = -1e9f;
    for (int i = 0; i < 3; ++i) {
        nearest = std::min(nearest, corners[i]->place.distance);
        farthest = std::max(farthest, corners[i]->place.distance);
    }
    return farthest - nearest >= 3.0f * terrainSpacing;
}

// Adds one triangle of the cell in grid row `cellRow`; `steep` picks rock
// rather than grass off the track.
void addTriangle(Mesh& mesh, const TrackBandMapping& track, const GroundPoint* corners[3], int cellRow, bool rim,
                 bool steep) {
    MeshVertex v[3];
    for (int i = 0; i < 3; ++i)
        v[i].position = corners[i]->position;
    if (!rim && onTrackBand(corners)) {
        for (int i = 0; i < 3; ++i)
            v[i].uv = track.uv(corners[i]->place, corners[i]->position.y);
        if (!tornAlongRoute(corners) && trackBandFits(v)) {
            mesh.addTriangle(v[0], v[1], v[2]);
            return;
        }
        // Where the band would be squeezed or torn along the route (mostly on
        // the inside of the tightest bends), the shader projects its dirt like
        // grass and rock instead; t still says how far across the band each
        // corner lies, so the dirt fades into the verge's grass where the
        // band's does, continuously from one triangle to the next.
        for (MeshVertex& corner : v)
            corner.uv.x = GroundProjection::projectedTrackMarkU;
        mesh.addTriangle(v[0], v[1], v[2]);
        return;
    }
    const PixelRect& band = steep ? GroundAtlas::rock : GroundAtlas::grass;
    const float tileStart = terrainZ0 + tileDepth * static_cast<float>(cellRow / cellsPerTile);
    for (int i = 0; i < 3; ++i) {
        const float across = (v[i].position.z - tileStart) / tileDepth;
        const float row = static_cast<float>(band.y + GroundAtlas::tileBorder) + across * GroundAtlas::tileRows;
        // The planar mapping stays (shifted by whole repeats) for whatever
        // draws the ground without projecting it; the mark tells the lit
        // shader to project the band's tile instead.
        v[i].uv = {GroundProjection::terrainMarkU + v[i].position.x / tileWidth,
                   1.0f - row / static_cast<float>(GroundAtlas::size)};
    }
    mesh.addTriangle(v[0], v[1], v[2]);
}

} // namespace

Mesh buildGround() {
    const CourseRoute& route = Brisvane::raceRoute();
    const TrackBandMapping track(route);
    const TerrainMesh surface = triangulateTerrain(buildTerrain(route));
    std::vector<GroundPoint> points;
    points.reserve(surface.points.size());
    for (const glm::vec3& p : surface.points)
        points.push_back({p, route.placeOf(p.x, p.z)});

    Mesh ground;
    for (const TerrainMesh::Triangle& t : surface.triangles) {
        const GroundPoint* corners[3] = {&points[t.corner[0]], &points[t.corner[1]], &points[t.corner[2]]};
        // Rock or grass is chosen per cell, so their border runs along
        // the grid rather than zig-zagging through it; the rim's crest and
        // what lies behind it are terrain even where the track runs on to
        // the edge.
        addTriangle(ground, track, corners, t.cellRow, t.rim, std::fabs(t.cellNormal.y) < rockSlopeCosine);
    }
    // Smooth across every edge: the ground's slopes are lit as rounded
    // surfaces, without shading steps along the triangles.
    computeNormals(ground, 180.0f);
    return ground;
}

void generateGround(const std::string& resourcesDir) {
    const Mesh ground = buildGround();
    writeObj(resourcesDir + "/models/ground.obj", ground, "the course's ground, in world coordinates");
    writeGroundChunkLevels(resourcesDir + "/models/ground.obj", ground);
}

} // namespace assetgen
