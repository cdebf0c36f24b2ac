// The course map shown beside the views of three players: the course from
// above as a shaded relief of the ground, the track's floor in sand, the
// obstacles as marks, and the start and finish lines. The game draws each
// sheep onto it where it stands (the map's world rectangle is the layout's).
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "AssetWriters.h"
#include "CourseLayout.h"
#include "CourseRoute.h"
#include "Generators.h"
#include "ModelDimensions.h"
#include "Procedural.h"
#include "Terrain.h"

namespace assetgen {

namespace {

namespace Layout = Brisvane::CourseLayout;
namespace Dim = ModelDimensions;

const Color lowGrass = rgb(0x3f7a2e);
const Color highGrass = rgb(0x9cc25a);
const Color rock = rgb(0x8d8678);
const Color sand = rgb(0xd9c08a);
const Color sandEdge = rgb(0xa88a55);
const Color treeGreen = rgb(0x1f4d1c);
const Color stoneGrey = rgb(0x6e6e6e);
const Color woodBrown = rgb(0x7a5230);
const Color strawYellow = rgb(0xe2c560);
const Color barnRed = rgb(0xa3352b);
const Color lineWhite = rgb(0xf4f4f0);
const Color lineBlack = rgb(0x1a1a1a);

// The ground's height at (x, z), bilinear between the terrain's grid points.
float heightAt(const TerrainGrid& grid, float x, float z) {
    const float gx = std::clamp((x - grid.x0) / grid.spacing, 0.0f, static_cast<float>(grid.columns - 1) - 0.001f);
    const float gz = std::clamp((z - grid.z0) / grid.spacing, 0.0f, static_cast<float>(grid.rows - 1) - 0.001f);
    const int c = static_cast<int>(gx), r = static_cast<int>(gz);
    const float fx = gx - static_cast<float>(c), fz = gz - static_cast<float>(r);
    const float top = grid.at(c, r) + (grid.at(c + 1, r) - grid.at(c, r)) * fx;
    const float bottom = grid.at(c, r + 1) + (grid.at(c + 1, r + 1) - grid.at(c, r + 1)) * fx;
    return top + (bottom - top) * fz;
}

// The relief's colour at (x, z): grass brighter with height, rock where
// steep, shaded as if lit from the upper left of the map.
Color reliefAt(const TerrainGrid& grid, float x, float z) {
    constexpr float step = 1.0f;
    const float dx = (heightAt(grid, x + step, z) - heightAt(grid, x - step, z)) / (2.0f * step);
    const float dz = (heightAt(grid, x, z + step) - heightAt(grid, x, z - step)) / (2.0f * step);
    const glm::vec3 normal = glm::normalize(glm::vec3(-dx, 1.0f, -dz));
    const glm::vec3 light = glm::normalize(glm::vec3(-1.0f, 1.6f, -1.0f));
    const float shade = 0.55f + 0.6f * std::max(0.0f, glm::dot(normal, light));
    const float height = heightAt(grid, x, z);
    Color colour = mix(lowGrass, highGrass, smoothstep(-17.0f, 6.0f, height));
    colour = mix(colour, rock, smoothstep(0.9f, 1.6f, std::sqrt(dx * dx + dz * dz)));
    return colour * shade;
}

// How much of a disc of `radius` around `centre` covers the pixel centred at `p` (a one-pixel soft edge).
float discCover(const glm::vec2& p, const glm::vec2& centre, float radius) {
    return clamp01(radius - glm::length(p - centre) + 0.5f);
}

struct Mark {
    glm::vec2 at;
    float radius;
    Color colour;
};

// Every obstacle as a disc of its footprint, at least a map pixel and a half across.
std::vector<Mark> obstacleMarks() {
    std::vector<Mark> marks;
    const auto flat = [](const Layout::Vec3& p) { return glm::vec2(p.x, p.z); };
    for (const Layout::ObstaclePlacement& tree : Layout::trees)
        marks.push_back({flat(tree.position), tree.kind == Brisvane::ObstacleKind::tree ? 1.6f : 1.0f,
                         tree.kind == Brisvane::ObstacleKind::tree ? treeGreen : woodBrown});
    for (const Layout::Placement& stone : Layout::stones)
        marks.push_back({flat(stone.position), Dim::stoneBaseRadius * stone.scale.x, stoneGrey});
    for (const Layout::Placement& barrel : Layout::barrels)
        marks.push_back({flat(barrel.position), Dim::barrelBaseRadius, woodBrown});
    for (const Layout::Placement& bale : Layout::strawBales)
        marks.push_back({flat(bale.position), 1.2f, strawYellow});
    for (const Layout::Placement& scarecrow : Layout::scarecrows)
        marks.push_back({flat(scarecrow.position), 0.9f, woodBrown});
    return marks;
}

// A line across the track at the flag's place: solid for the start,
// chequered for the finish.
Color gateLine(const glm::vec2& p, const Layout::Placement& flag, bool chequered, const Color& under) {
    const glm::vec2 at(flag.position.x, flag.position.z);
    const float along = p.x - at.x; // both gates stand across the x direction of travel
    const float across = p.y - at.y;
    if (std::fabs(along) > 1.5f || std::fabs(across) > 8.5f)
        return under;
    if (!chequered)
        return lineWhite;
    const bool odd = (static_cast<int>(std::floor(along / 1.5f)) + static_cast<int>(std::floor(across / 1.5f))) % 2 != 0;
    return odd ? lineBlack : lineWhite;
}

} // namespace

void generateCourseMap(const std::string& resourcesDir) {
    const Brisvane::CourseRoute& route = Brisvane::raceRoute();
    const TerrainGrid grid = buildTerrain(route);
    const std::vector<Mark> marks = obstacleMarks();
    const float unitsPerPixel = 1.0f / static_cast<float>(Layout::mapPixelsPerUnit);
    Image image(static_cast<int>(Layout::mapArea.width) * Layout::mapPixelsPerUnit,
                static_cast<int>(Layout::mapArea.depth) * Layout::mapPixelsPerUnit);
    for (int row = 0; row < image.height; ++row) {
        for (int column = 0; column < image.width; ++column) {
            const glm::vec2 p(Layout::mapArea.minX + (static_cast<float>(column) + 0.5f) * unitsPerPixel,
                              Layout::mapArea.minZ + (static_cast<float>(row) + 0.5f) * unitsPerPixel);
            Color colour = reliefAt(grid, p.x, p.y);
            const Brisvane::CourseRoute::Place place = route.placeOf(p.x, p.y);
            const float edge = std::fabs(place.offset) - place.halfWidth;
            colour = mix(colour, sandEdge, clamp01(1.0f - std::fabs(edge) / 0.75f) * 0.8f);
            colour = mix(colour, sand, clamp01(-edge / 0.75f));
            for (const Mark& mark : marks)
                colour = mix(colour, mark.colour, discCover(p * 2.0f, mark.at * 2.0f, std::max(mark.radius * 2.0f, 1.5f)));
            const glm::vec2 barn(Layout::barn.position.x, Layout::barn.position.z);
            if (std::fabs(p.x - barn.x) < Dim::barnHalfWidth && std::fabs(p.y - barn.y) < Dim::barnHalfLength)
                colour = barnRed;
            colour = gateLine(p, Layout::startFlag, false, colour);
            colour = gateLine(p, Layout::finishFlag, true, colour);
            image.set(column, row, toByte(colour.r), toByte(colour.g), toByte(colour.b));
        }
    }
    writeBmp(resourcesDir + "/" + Layout::courseMapFile, image);
}

} // namespace assetgen
