#pragma once

// The hand-made layout of the race course: where every object stands, how it
// is turned and how large it is drawn. The course builder places the objects
// from these tables and the asset generator shapes the ground under them, so
// the layout lives here and nowhere else. Coordinates are those of the ground
// model, y up; every value is used as a single-precision float.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "ObstacleCatalogue.h"

namespace Brisvane::CourseLayout {

struct Vec3 {
    float x, y, z;
};

// One rotation by `degrees` about `axis`; a zero axis means "not rotated".
struct Rotation {
    float degrees;
    Vec3 axis;
};

// The ground's model, which the course is laid out on.
constexpr const char* groundModelPath = "resources/models/ground.obj";

constexpr Rotation noRotation{0.0f, {0.0f, 0.0f, 0.0f}};
constexpr Vec3 unitScale{1.0f, 1.0f, 1.0f};

// Where one object stands, how it is turned and how large it is drawn.
struct Placement {
    Vec3 position;
    Rotation rotation;
    Vec3 scale;
};

// One obstacle of the course: a kind of the obstacle catalogue, placed.
struct ObstaclePlacement : Placement {
    ObstacleKind kind;
};

// An obstacle of `kind` standing at `position`, turned and drawn at `scale`.
constexpr ObstaclePlacement placed(ObstacleKind kind, Vec3 position, Rotation rotation, Vec3 scale) {
    return {{position, rotation, scale}, kind};
}

// The placement matrix: the translation to `position`, multiplied on the right
// by the rotation (applied to a point: rotation first, then translation).
glm::mat4 placementMatrix(const Placement& placement);
glm::mat4 placementMatrix(const Vec3& position, const Rotation& rotation);

// True when the placement turns the object.
constexpr bool isRotated(const Rotation& rotation) {
    return rotation.axis.x != 0.0f || rotation.axis.y != 0.0f || rotation.axis.z != 0.0f;
}

// Angles about the vertical axis, in degrees.
constexpr Rotation aboutY(float degrees) { return {degrees, {0.0f, 1.0f, 0.0f}}; }

// Flags: start and finish gate, both drawn 1.5 times as wide and turned by 90°.
constexpr Vec3 flagScale{1.5f, 1.0f, 1.0f};
constexpr ObstaclePlacement startFlag =
    placed(ObstacleKind::flag, {103.698f, -0.895f, 86.447f}, aboutY(90.0f), flagScale);
constexpr ObstaclePlacement finishFlag =
    placed(ObstacleKind::flag, {103.698f, -14.815f, 28.013f}, aboutY(90.0f), flagScale);

// Trees: whole trees, stumps and fallen trunks.
constexpr ObstaclePlacement trees[] = {
    placed(ObstacleKind::tree, {79.893f, -1.315f, 81.71f}, noRotation, unitScale),
    placed(ObstacleKind::tree, {64.108f, -1.14f, 95.543f}, {-11.241f, {1.0f, 0.0f, 0.0f}}, unitScale),
    placed(ObstacleKind::tree, {52.6f, -0.787f, 76.222f}, noRotation, unitScale),
    placed(ObstacleKind::tree, {40.318f, -2.093f, 78.683f}, noRotation, unitScale),
    placed(ObstacleKind::tree, {15.505f, -0.622f, 115.308f}, noRotation, unitScale),
    placed(ObstacleKind::tree, {6.901f, 0.444f, 117.418f}, noRotation, unitScale),
    placed(ObstacleKind::tree, {6.586f, -1.152f, 93.783f}, noRotation, unitScale),
    placed(ObstacleKind::tree, {-12.036f, 1.505f, 53.047f}, noRotation, unitScale),
    placed(ObstacleKind::tree, {-24.479f, -0.499f, 81.341f}, noRotation, unitScale),
    placed(ObstacleKind::tree, {-88.074f, -7.102f, 12.503f}, noRotation, unitScale),
    placed(ObstacleKind::tree, {-127.285f, -4.33f, 14.858f}, noRotation, unitScale),
    placed(ObstacleKind::tree, {-127.285f, -2.024f, -9.061f}, noRotation, unitScale),
    placed(ObstacleKind::tree, {-111.935f, -5.88f, -9.061f}, noRotation, unitScale),
    placed(ObstacleKind::tree, {-21.576f, -10.33f, -112.528f}, noRotation, unitScale),
    placed(ObstacleKind::tree, {32.699f, -10.879f, -105.549f}, noRotation, unitScale),
    placed(ObstacleKind::tree, {54.448f, -9.222f, -67.932f}, noRotation, unitScale),
    placed(ObstacleKind::tree, {59.801f, -4.912f, -57.473f}, noRotation, unitScale),
    placed(ObstacleKind::tree, {93.055f, -10.842f, -31.369f}, noRotation, unitScale),
    placed(ObstacleKind::tree, {-91.023f, -6.816f, -18.805f}, noRotation, unitScale),
    placed(ObstacleKind::tree, {-73.538f, -4.378f, -37.36f}, noRotation, unitScale),
    placed(ObstacleKind::tree, {-33.956f, -8.034f, 14.016f}, noRotation, unitScale),
    placed(ObstacleKind::tree, {38.881f, -11.756f, 30.883f}, noRotation, unitScale),
    placed(ObstacleKind::tree, {-34.868f, -3.158f, 55.714f}, noRotation, unitScale),
    placed(ObstacleKind::tree, {32.323f, -12.878f, -35.48f}, noRotation, unitScale),
    placed(ObstacleKind::tree, {-22.572f, -9.272f, -24.577f}, noRotation, unitScale),
    placed(ObstacleKind::treeStump, {-76.031f, -14.759f, -72.981f}, {-9.86f, {0.0f, 0.0f, 1.0f}}, unitScale),
    placed(ObstacleKind::treeStump, {-36.062f, -16.5f, -109.105f}, noRotation, unitScale),
    placed(ObstacleKind::treeStump, {4.024f, -15.656f, -96.481f}, noRotation, unitScale),
    placed(ObstacleKind::treeStump, {38.951f, -13.933f, -76.51f}, noRotation, unitScale),
    placed(ObstacleKind::treeStump, {-66.5f, -14.832f, -111.558f}, noRotation, unitScale),
    placed(ObstacleKind::treeTrunk, {-71.561f, -15.203f, -102.656f}, aboutY(-34.692f), unitScale),
    placed(ObstacleKind::treeTrunk, {-24.512f, -16.301f, -96.83f}, aboutY(-89.151f), unitScale),
    placed(ObstacleKind::treeTrunk, {-7.806f, -16.359f, -98.9f}, aboutY(-47.246f), unitScale),
    placed(ObstacleKind::treeTrunk, {38.609f, -14.622f, -103.386f}, aboutY(-56.713f), unitScale),
};

// Stones: boulders, slabs and crags.
constexpr ObstaclePlacement stones[] = {
    placed(ObstacleKind::boulder, {25.147f, -7.843f, 91.857f}, aboutY(71.09f), unitScale),
    placed(ObstacleKind::boulder, {-11.502f, -7.843f, 63.701f}, aboutY(71.09f), unitScale),
    placed(ObstacleKind::boulder, {51.444f, -16.228f, -27.227f}, aboutY(7.05f), unitScale),
    placed(ObstacleKind::boulder, {-1.508f, -15.254f, -45.333f}, aboutY(230.328f), unitScale),
    placed(ObstacleKind::boulder, {-76.549f, -12.195f, -60.071f}, aboutY(230.328f), unitScale),
    placed(ObstacleKind::boulder, {-10.926f, -8.097f, 91.857f}, aboutY(71.09f), unitScale),
    placed(ObstacleKind::boulder, {95.679f, -14.725f, -55.216f}, aboutY(65.687f), unitScale),
    placed(ObstacleKind::boulder, {-1.508f, -14.416f, 25.585f}, aboutY(290.173f), unitScale),
    placed(ObstacleKind::slab, {8.782f, -7.454f, 102.814f}, aboutY(90.0f), unitScale),
    placed(ObstacleKind::slab, {-54.755f, -13.23f, -120.024f}, aboutY(90.0f), unitScale),
    placed(ObstacleKind::slab, {79.452f, -12.443f, -62.292f}, aboutY(240.763f), unitScale),
    placed(ObstacleKind::slab, {-24.531f, -12.0f, -6.361f}, aboutY(365.061f), unitScale),
    placed(ObstacleKind::crag, {44.204f, -6.444f, 93.181f}, noRotation, unitScale),
    placed(ObstacleKind::crag, {-94.032f, -6.444f, 70.224f}, noRotation, {2.357f, 2.357f, 2.357f}),
    placed(ObstacleKind::crag, {87.533f, -13.791f, -42.749f}, noRotation, unitScale),
    placed(ObstacleKind::crag, {-60.697f, -4.858f, -31.186f}, noRotation, unitScale),
    placed(ObstacleKind::crag, {28.257f, -14.391f, 38.814f}, noRotation, unitScale),
};

// Scarecrows: the post and body, each carrying its arms (the catalogue's
// child part of the post).
constexpr ObstaclePlacement scarecrows[] = {
    placed(ObstacleKind::scarecrowPost, {-91.62f, -10.495f, -1.289f}, aboutY(61.592f), unitScale),
    placed(ObstacleKind::scarecrowPost, {-79.62f, -9.611f, -21.952f}, aboutY(57.443f), unitScale),
    placed(ObstacleKind::scarecrowPost, {-67.33f, -10.817f, -45.115f}, aboutY(105.828f), unitScale),
    placed(ObstacleKind::scarecrowPost, {-76.771f, -15.013f, -87.51f}, aboutY(105.828f), unitScale),
};

// The barn on the central hill.
constexpr ObstaclePlacement barn = placed(ObstacleKind::barn, {0.0f, 0.0f, 0.0f}, noRotation, unitScale);

constexpr ObstaclePlacement strawBales[] = {
    placed(ObstacleKind::strawBale, {-92.666f, -12.659f, 35.387f}, aboutY(22.321f), unitScale),
    placed(ObstacleKind::strawBale, {-90.836f, -12.659f, 30.031f}, aboutY(22.321f), unitScale),
    placed(ObstacleKind::strawBale, {-93.939f, -12.659f, 28.991f}, aboutY(22.321f), unitScale),
    placed(ObstacleKind::strawBale, {-89.699f, -12.302f, 52.419f}, aboutY(63.875f), unitScale),
    placed(ObstacleKind::strawBale, {-115.404f, -12.389f, 24.441f}, aboutY(22.321f), unitScale),
};

constexpr ObstaclePlacement barrels[] = {
    placed(ObstacleKind::barrel, {-51.021f, -9.102f, 65.809f}, noRotation, unitScale),
    placed(ObstacleKind::barrel, {-65.041f, -9.188f, 52.97f}, noRotation, unitScale),
    placed(ObstacleKind::barrel, {-71.713f, -9.369f, 65.671f}, noRotation, unitScale),
    placed(ObstacleKind::barrel, {-95.997f, -10.99f, 56.838f}, noRotation, unitScale),
    placed(ObstacleKind::barrel, {-101.867f, -12.553f, 26.732f}, noRotation, unitScale),
    placed(ObstacleKind::barrel, {-101.867f, -10.159f, -8.177f}, noRotation, unitScale),
    placed(ObstacleKind::barrel, {-104.361f, -12.991f, 39.569f}, noRotation, unitScale),
    placed(ObstacleKind::barrel, {-108.717f, -12.553f, 18.294f}, noRotation, unitScale),
};

// The duck pick-up: translated to duckPosition, tilted by duckTilt, spinning
// about its own vertical axis and drawn at duckScale.
constexpr Vec3 duckPosition{-93.032f, -8.444f, 64.224f};
constexpr Rotation duckTilt{45.0f, {1.0f, 0.0f, 0.0f}};
constexpr float duckSpinDegreesPerSecond = 45.0f;
constexpr Vec3 duckScale{0.5f, 1.0f, 1.0f};

// The racers: player i starts at sheepStart + i * sheepStartStep, turned by
// sheepStartRotation, side by side behind the start flag.
constexpr Vec3 sheepStart{114.833f, 4.78f, 90.655f};
constexpr Vec3 sheepStartStep{0.0f, 0.0f, -1.5f};
constexpr Rotation sheepStartRotation = aboutY(270.0f);
constexpr Vec3 sheepScale{0.5f, 0.5f, 0.5f};
// The sheep's wool, drawn from its fur volume, is a ball of about this radius
// round the origin of the sheep's models, in their units (0.44 world units at
// sheepScale): the generator builds the sheep round it, and the wool's
// contact shadow is worked out from it. Not the engine's fleeceRadius, which
// is where the wool ends in the fur volume's cube.
constexpr float sheepWoolRadius = 0.88f;
constexpr int maxPlayers = 4;

// The course map, seen from above with x to the right and z down the image:
// the world rectangle it shows and its image (inside the resources folder),
// mapPixelsPerUnit image pixels to a world unit.
struct MapArea {
    float minX, minZ; // the world point at the image's top-left corner
    float width, depth; // world units along x and z
};
constexpr MapArea mapArea{-138.0f, -132.0f, 272.0f, 261.0f};
constexpr int mapPixelsPerUnit = 2;
constexpr const char* courseMapFile = "texures/coursemap.bmp";

// Where player `player` (0 to 3) starts.
glm::vec3 sheepStartPosition(int player);

} // namespace Brisvane::CourseLayout
