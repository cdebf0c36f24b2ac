#pragma once

#include <algorithm>
#include <memory>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "PadControls.h"
#include "PhysicsGameObject.h"

namespace Brisvane {

class FollowerCamera;
class Leg;
class Material;
class Texture3D;

// The race's pick-up as the sheep see it: the object on the course and the
// look its taker wears from then on. The game holds it and hands every sheep
// a pointer, so the sheep need nothing else of the game.
struct RaceBonus {
    RaceBonus();
    ~RaceBonus();
    RaceBonus(const RaceBonus&) = delete;
    RaceBonus& operator=(const RaceBonus&) = delete;

    GameObject* bonusObject = nullptr;        // on the course; owned by the engine's object list
    std::unique_ptr<Material> bonusMaterial;  // handed to the first sheep that takes the bonus
};

// The numbers that make a sheep feel as it does: its body, its controls and
// where its legs hang, in one place for the sheep and the tests that check it.
namespace SheepTuning {

constexpr float mass = 100.0f;
constexpr float inertia = 0.5f;            // local inertia along each axis
constexpr float linearDamping = 0.5f;
constexpr float angularDamping = 0.9f;
constexpr float gravity = -19.0f;          // its own, replacing the world's
constexpr float friction = 0.01f;
constexpr float shapeMargin = 0.2f;        // the sphere reaches this far beyond the drawn scale

constexpr float pushStrength = 850.0f;     // impulse per second of input, per axis
constexpr float bonusStrength = 1.25f;     // push factor once the bonus is taken
constexpr float uprightGain = 125.0f * 0.5f;
constexpr float uprightLimit = 62.5f;
constexpr float headingGain = 50.0f * 0.5f;
constexpr float headingLimit = 15.0f;
constexpr float headingMinSpeed = 2.0f;    // horizontal speed from which the sheep turns its nose
constexpr float bonusReach = 2.0f;

// The legs' hips in the sheep's model space and the axis each swings about:
// the two at +z turn about -x and the two at -z about +x, so that front and
// back legs swing against each other.
struct LegMount {
    glm::vec3 axis;
    glm::vec3 hip;
};
constexpr LegMount legMounts[4] = {
    {{-1.0f, 0.0f, 0.0f}, {0.19f, 0.0f, 0.317f}},
    {{-1.0f, 0.0f, 0.0f}, {-0.19f, 0.0f, 0.317f}},
    {{1.0f, 0.0f, 0.0f}, {0.19f, 0.0f, -0.317f}},
    {{1.0f, 0.0f, 0.0f}, {-0.19f, 0.0f, -0.317f}},
};

// The radius of the collision sphere of a sheep drawn at scale (sx, sy, sz).
constexpr float sphereRadius(float sx, float sy, float sz) { return std::max({sx, sy, sz}) + shapeMargin; }

} // namespace SheepTuning

// The torque that keeps a sheep on its feet and turns its nose where it goes,
// for a sheep with model matrix M moving at `velocity`: a righting torque that
// grows as the sheep tips over (up to SheepTuning::uprightLimit), plus, above
// the horizontal speed headingMinSpeed, a heading torque towards the velocity
// (up to headingLimit).
glm::vec3 uprightTorque(const glm::mat4& M, const glm::vec3& velocity);

// What one frame of dt seconds of that torque does to the spin of a sheep
// that turns alike about every axis (`inverseInertia`) and spins at `spin`:
// torque x dt x inverseInertia, except that it leaves the sheep turning no
// faster than rights it, and turns its nose onto its way, within the frame.
// The torque is applied once a frame; in long frames (0.1 s and more) the
// full impulse would swing the sheep past upright and onto its back.
glm::vec3 uprightSpinChange(const glm::mat4& M, const glm::vec3& velocity, const glm::vec3& spin,
                            float inverseInertia, float dt);

// A player's wish to move: x = forward (+1) or back (-1), y = left (+1) or right (-1).
// Holding both keys of a pair cancels out. A direction the player's pad asks
// for (out of its dead zone) is the pad's; the other one is the keys'.
glm::vec2 controlInput(bool forward, bool back, bool left, bool right, const PadInput& pad);

// The horizontal directions a sheep is pushed along, seen from its camera.
struct PushDirections {
    glm::vec3 forward{0.0f}; // along the camera's flattened line of sight
    glm::vec3 side{0.0f};    // to the left of forward
};
// Both are zero when the camera stands exactly above or below the sheep.
PushDirections pushDirections(const glm::vec3& cameraPosition, const glm::vec3& sheepPosition);

// The impulse of `input` (forward, side) held for dt seconds: pushStrength per
// second of input along each direction, times bonusStrength with the bonus.
glm::vec3 pushImpulse(const PushDirections& directions, const glm::vec2& input, bool hasBonus, float dt);

// A player's avatar: a furry ball under physics, pushed by the player's keys
// or pad relative to the player's camera. It draws an opaque body and four
// swinging legs under its volumetric wool, and brings its own follower camera.
class Sheep : public PhysicsGameObject {
public:
    // Builds the sheep at `placement` drawn at scale (sx, sy, sz), its wool in
    // the colour of `playerIndex`, and appends its follower camera to the
    // engine's top-level objects.
    Sheep(int forwardKey, int backKey, int leftKey, int rightKey, int playerIndex, float sx, float sy,
          float sz, const glm::mat4& placement);
    // Releases the wool's volume and deletes the children: the body, the
    // legs and whatever was attached to the sheep (its dust). The camera is
    // a top-level object and goes with the engine's list.
    ~Sheep() override;

    // Updates body, legs and dust, then rights itself, obeys the player and
    // looks for the bonus.
    void update(double dt) override;

    // Applies the self-righting and heading torque for dt seconds.
    void keepUpright(float dt);
    // Reads the player's keys and pad (playerInput) and pushes the body,
    // relative to the camera, for dt seconds.
    void applyControls(float dt);
    // Takes the race's bonus object when it is visible and closer than 2:
    // the sheep then looks like it, without body, legs or wool, and pushes harder.
    void checkBonus();

    int backKey;
    int forwardKey;
    int leftKey;
    int rightKey;
    FollowerCamera* followCamera = nullptr; // top-level object, owned by the engine
    GameObject* bodyObject = nullptr;       // child
    Leg* legs[4] = {};                      // children: front left, front right, back left, back right
    std::shared_ptr<Texture3D> furTexture;  // shared with the wool material
    int playerIndex;
    bool hasBonus = false;
    bool pushed = false; // whether the player has pushed the sheep yet (the display shows the keys until then)
    RaceBonus* raceBonus = nullptr; // the race's pick-up, set by the game; none when null
    PadReader pad;                  // the pad of joystick playerIndex, as seen since it was plugged in
};

} // namespace Brisvane
