#pragma once

// The hand-made layout of the race course: where every object stands, how it
// is turned and how large it is drawn. The course builder places the objects
// from these tables and the asset generator shapes the ground under them, so
// the layout lives here and nowhere else. Coordinates are those of the ground
// model, y up; every value is used as a single-precision float.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Brisvane::CourseLayout {

struct Vec3 {
    float x, y, z;
};

// One rotation by `degrees` about `axis`; a zero axis means "not rotated".
struct Rotation {
    float degrees;
    Vec3 axis;
};

constexpr Rotation noRotation{0.0f, {0.0f, 0.0f, 0.0f}};
constexpr Vec3 unitScale{1.0f, 1.0f, 1.0f};

// One placed object.
struct Placement {
    int kind;          // the model variant the class offers (see the tables); 0 if it has only one
    Vec3 position;
    Rotation rotation;
    Vec3 scale;
};

// The placement matrix: the translation to `position`, multiplied on the right
// by the rotation (applied to a point: rotation first, then translation).
glm::mat4 placementMatrix(const Placement& placement);

// True when the placement turns the object.
constexpr bool isRotated(const Rotation& rotation) {
    return rotation.axis.x != 0.0f || rotation.axis.y != 0.0f || rotation.axis.z != 0.0f;
}

// Angles about the vertical axis, in degrees.
constexpr Rotation aboutY(float degrees) { return {degrees, {0.0f, 1.0f, 0.0f}}; }

// Flags: start and finish gate, both drawn 1.5 times as wide and turned by 90°.
constexpr Vec3 flagScale{1.5f, 1.0f, 1.0f};
constexpr Placement startFlag{0, {103.698f, -0.895f, 86.447f}, aboutY(90.0f), flagScale};
constexpr Placement finishFlag{0, {103.698f, -14.815f, 28.013f}, aboutY(90.0f), flagScale};

// Trees; kind 1 is a whole tree, 2 a stump, 3 a fallen trunk.
constexpr Placement trees[] = {
    {1, {79.893f, -1.315f, 81.71f}, noRotation, unitScale},
    {1, {64.108f, -1.14f, 95.543f}, {-11.241f, {1.0f, 0.0f, 0.0f}}, unitScale},
    {1, {52.6f, -0.787f, 76.222f}, noRotation, unitScale},
    {1, {40.318f, -2.093f, 78.683f}, noRotation, unitScale},
    {1, {15.505f, -0.622f, 115.308f}, noRotation, unitScale},
    {1, {6.901f, 0.444f, 117.418f}, noRotation, unitScale},
    {1, {6.586f, -1.152f, 93.783f}, noRotation, unitScale},
    {1, {-12.036f, 1.505f, 53.047f}, noRotation, unitScale},
    {1, {-24.479f, -0.499f, 81.341f}, noRotation, unitScale},
    {1, {-88.074f, -7.102f, 12.503f}, noRotation, unitScale},
    {1, {-127.285f, -4.33f, 14.858f}, noRotation, unitScale},
    {1, {-127.285f, -2.024f, -9.061f}, noRotation, unitScale},
    {1, {-111.935f, -5.88f, -9.061f}, noRotation, unitScale},
    {1, {-21.576f, -10.33f, -112.528f}, noRotation, unitScale},
    {1, {32.699f, -10.879f, -105.549f}, noRotation, unitScale},
    {1, {54.448f, -9.222f, -67.932f}, noRotation, unitScale},
    {1, {59.801f, -4.912f, -57.473f}, noRotation, unitScale},
    {1, {93.055f, -10.842f, -31.369f}, noRotation, unitScale},
    {1, {-91.023f, -6.816f, -18.805f}, noRotation, unitScale},
    {1, {-73.538f, -4.378f, -37.36f}, noRotation, unitScale},
    {1, {-33.956f, -8.034f, 14.016f}, noRotation, unitScale},
    {1, {38.881f, -11.756f, 30.883f}, noRotation, unitScale},
    {1, {-34.868f, -3.158f, 55.714f}, noRotation, unitScale},
    {1, {32.323f, -12.878f, -35.48f}, noRotation, unitScale},
    {1, {-22.572f, -9.272f, -24.577f}, noRotation, unitScale},
    {2, {-76.031f, -14.759f, -72.981f}, {-9.86f, {0.0f, 0.0f, 1.0f}}, unitScale},
    {2, {-36.062f, -16.5f, -109.105f}, noRotation, unitScale},
    {2, {4.024f, -15.656f, -96.481f}, noRotation, unitScale},
    {2, {38.951f, -13.933f, -76.51f}, noRotation, unitScale},
    {2, {-66.5f, -14.832f, -111.558f}, noRotation, unitScale},
    {3, {-71.561f, -15.203f, -102.656f}, aboutY(-34.692f), unitScale},
    {3, {-24.512f, -16.301f, -96.83f}, aboutY(-89.151f), unitScale},
    {3, {-7.806f, -16.359f, -98.9f}, aboutY(-47.246f), unitScale},
    {3, {38.609f, -14.622f, -103.386f}, aboutY(-56.713f), unitScale},
};

// Stones; kind 1, 2 or 3 picks one of three rock models.
constexpr Placement stones[] = {
    {1, {25.147f, -7.843f, 91.857f}, aboutY(71.09f), unitScale},
    {1, {-11.502f, -7.843f, 63.701f}, aboutY(71.09f), unitScale},
    {1, {51.444f, -16.228f, -27.227f}, aboutY(7.05f), unitScale},
    {1, {-1.508f, -15.254f, -45.333f}, aboutY(230.328f), unitScale},
    {1, {-76.549f, -12.195f, -60.071f}, aboutY(230.328f), unitScale},
    {1, {-10.926f, -8.097f, 91.857f}, aboutY(71.09f), unitScale},
    {1, {95.679f, -14.725f, -55.216f}, aboutY(65.687f), unitScale},
    {1, {-1.508f, -14.416f, 25.585f}, aboutY(290.173f), unitScale},
    {2, {8.782f, -7.454f, 102.814f}, aboutY(90.0f), unitScale},
    {2, {-54.755f, -13.23f, -120.024f}, aboutY(90.0f), unitScale},
    {2, {79.452f, -12.443f, -62.292f}, aboutY(240.763f), unitScale},
    {2, {-24.531f, -12.0f, -6.361f}, aboutY(365.061f), unitScale},
    {3, {44.204f, -6.444f, 93.181f}, noRotation, unitScale},
    {3, {-94.032f, -6.444f, 70.224f}, noRotation, {2.357f, 2.357f, 2.357f}},
    {3, {87.533f, -13.791f, -42.749f}, noRotation, unitScale},
    {3, {-60.697f, -4.858f, -31.186f}, noRotation, unitScale},
    {3, {28.257f, -14.391f, 38.814f}, noRotation, unitScale},
};

// Scarecrows: the post and body (kind 1); each carries its arms (kind 2) as a
// child placed at scarecrowArmsOffset from the post's origin.
constexpr Placement scarecrows[] = {
    {1, {-91.62f, -10.495f, -1.289f}, aboutY(61.592f), unitScale},
    {1, {-79.62f, -9.611f, -21.952f}, aboutY(57.443f), unitScale},
    {1, {-67.33f, -10.817f, -45.115f}, aboutY(105.828f), unitScale},
    {1, {-76.771f, -15.013f, -87.51f}, aboutY(105.828f), unitScale},
};
constexpr Vec3 scarecrowArmsOffset{0.0f, 1.762f, 0.0f};

// The barn on the central hill.
constexpr Placement barn{0, {0.0f, 0.0f, 0.0f}, noRotation, unitScale};

constexpr Placement strawBales[] = {
    {0, {-92.666f, -12.659f, 35.387f}, aboutY(22.321f), unitScale},
    {0, {-90.836f, -12.659f, 30.031f}, aboutY(22.321f), unitScale},
    {0, {-93.939f, -12.659f, 28.991f}, aboutY(22.321f), unitScale},
    {0, {-89.699f, -12.302f, 52.419f}, aboutY(63.875f), unitScale},
    {0, {-115.404f, -12.389f, 24.441f}, aboutY(22.321f), unitScale},
};

constexpr Placement barrels[] = {
    {0, {-51.021f, -9.102f, 65.809f}, noRotation, unitScale},
    {0, {-65.041f, -9.188f, 52.97f}, noRotation, unitScale},
    {0, {-71.713f, -9.369f, 65.671f}, noRotation, unitScale},
    {0, {-95.997f, -10.99f, 56.838f}, noRotation, unitScale},
    {0, {-101.867f, -12.553f, 26.732f}, noRotation, unitScale},
    {0, {-101.867f, -10.159f, -8.177f}, noRotation, unitScale},
    {0, {-104.361f, -12.991f, 39.569f}, noRotation, unitScale},
    {0, {-108.717f, -12.553f, 18.294f}, noRotation, unitScale},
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
