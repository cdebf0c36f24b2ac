// The sheep's control and self-righting arithmetic, without a window or a world.
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "GlmExpect.h"
#include "Leg.h"
#include "PadControls.h"
#include "Sheep.h"

using namespace Brisvane;
using testsupport::expectVecNear;

namespace {

// A model matrix whose own up axis is `up` and whose nose (z axis) is `nose`.
glm::mat4 orientation(const glm::vec3& up, const glm::vec3& nose) {
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(glm::cross(up, nose), 0.0f);
    m[1] = glm::vec4(up, 0.0f);
    m[2] = glm::vec4(nose, 0.0f);
    return m;
}

const glm::vec3 still(0.0f);

} // namespace

TEST(UprightTorque, UprightAndStillNeedsNoTorque) {
    expectVecNear(uprightTorque(glm::mat4(1.0f), still), glm::vec3(0.0f), 1e-6f);
}

TEST(UprightTorque, UpsideDownGetsNoRightingTorque) {
    expectVecNear(uprightTorque(orientation({0, -1, 0}, {0, 0, -1}), still), glm::vec3(0.0f), 1e-6f);
}

TEST(UprightTorque, LyingOnItsSideGetsTheLimitTowardsUpright) {
    // Up axis along +x: (1.5 - 0) x 62.5 = 93.75 is clamped to 62.5, turning +x back to +y about +z.
    const glm::vec3 torque = uprightTorque(orientation({1, 0, 0}, {0, 0, 1}), still);
    expectVecNear(torque, glm::vec3(0.0f, 0.0f, 62.5f), 1e-4f);
}

TEST(UprightTorque, SlightTiltGrowsWithTheAngleBelowTheLimit) {
    const float angle = glm::radians(10.0f);
    const glm::vec3 up(std::sin(angle), std::cos(angle), 0.0f);
    const glm::vec3 torque = uprightTorque(orientation(up, {0, 0, 1}), still);
    const float expected = std::sin(angle) * (1.5f - std::cos(angle)) * 62.5f; // about 5.59
    expectVecNear(torque, glm::vec3(0.0f, 0.0f, expected), 1e-4f);
}

TEST(UprightTorque, HeadingTorqueOnlyAboveHorizontalSpeedTwo) {
    const glm::mat4 upright(1.0f); // nose along +z
    // Falling fast but barely moving sideways: no turning.
    expectVecNear(uprightTorque(upright, {1.9f, -50.0f, 0.0f}), glm::vec3(0.0f), 1e-6f);
    expectVecNear(uprightTorque(upright, {2.0f, 0.0f, 0.0f}), glm::vec3(0.0f), 1e-6f);
    // Sideways along +x: turned about +y with 25 clamped to 15.
    expectVecNear(uprightTorque(upright, {2.1f, 0.0f, 0.0f}), glm::vec3(0.0f, 15.0f, 0.0f), 1e-4f);
}

TEST(UprightTorque, HeadingFollowsTheFullVelocityOnceFastEnough) {
    // d = (0.6, -0.8, 0): nose x d = (0.8, 0.6, 0), times 25, clamped to length 15.
    expectVecNear(uprightTorque(glm::mat4(1.0f), {3.0f, -4.0f, 0.0f}), glm::vec3(12.0f, 9.0f, 0.0f), 1e-4f);
}

// One frame's upright impulse, as a change of spin (inverse inertia 2).
TEST(UprightSpinChange, ShortFramesGetTheFullTorque) {
    const glm::mat4 tipped = orientation({std::sin(0.5f), std::cos(0.5f), 0.0f}, {0, 0, 1});
    const float dt = 1.0f / 60.0f;
    expectVecNear(uprightSpinChange(tipped, still, still, 2.0f, dt), uprightTorque(tipped, still) * (2.0f * dt),
                  1e-6f);
}

TEST(UprightSpinChange, LongFramesTurnNoFurtherThanUpright) {
    // Tipped by 90° (torque 62.5): at 0.2 s the full impulse would spin the
    // sheep at 25 rad/s, 5 rad in a frame; it may only spin at 90° per frame.
    const glm::mat4 onItsSide = orientation({1, 0, 0}, {0, 0, 1});
    const float dt = 0.2f;
    const float rightingRate = glm::radians(90.0f) / dt; // 7.85 rad/s
    expectVecNear(uprightSpinChange(onItsSide, still, still, 2.0f, dt), glm::vec3(0.0f, 0.0f, rightingRate), 1e-4f);
    // Already turning the right way: only what is missing is added.
    const glm::vec3 turning(0.0f, 0.0f, 5.0f);
    expectVecNear(uprightSpinChange(onItsSide, still, turning, 2.0f, dt),
                  glm::vec3(0.0f, 0.0f, rightingRate - 5.0f), 1e-4f);
    // Already turning faster: nothing added, nothing braked.
    expectVecNear(uprightSpinChange(onItsSide, still, turning * 10.0f, 2.0f, dt), glm::vec3(0.0f), 1e-6f);
    // At 0.1 s the full impulse (12.5 rad/s) does not reach 90° in the frame.
    expectVecNear(uprightSpinChange(onItsSide, still, still, 2.0f, 0.1f), glm::vec3(0.0f, 0.0f, 12.5f), 1e-4f);
}

TEST(UprightSpinChange, LongFramesTurnTheNoseNoFurtherThanTheWay) {
    // Moving along +x, nose along +z: 90° to turn about +y, torque 15, 6 rad/s in 0.2 s.
    const glm::vec3 velocity(10.0f, 0.0f, 0.0f);
    const float dt = 0.2f;
    const float headingRate = glm::radians(90.0f) / dt; // 7.85 rad/s
    expectVecNear(uprightSpinChange(glm::mat4(1.0f), velocity, still, 2.0f, dt), glm::vec3(0.0f, 6.0f, 0.0f),
                  1e-4f);
    // Already turning at 5 rad/s: topped up to the rate that just reaches the way.
    expectVecNear(uprightSpinChange(glm::mat4(1.0f), velocity, {0.0f, 5.0f, 0.0f}, 2.0f, dt),
                  glm::vec3(0.0f, headingRate - 5.0f, 0.0f), 1e-4f);
}

struct InputCase {
    const char* name;
    bool forward, back, left, right;
    std::vector<float> axes;
    glm::vec2 expected;
};

class ControlInput : public ::testing::TestWithParam<InputCase> {};

// The axes are those of a joystick without a gamepad mapping whose axes rest
// centred (read through the pad's dead zone).
TEST_P(ControlInput, CombinesKeysAndJoystick) {
    const InputCase& c = GetParam();
    const PadInput pad = joystickInput(c.axes.empty() ? nullptr : c.axes.data(), static_cast<int>(c.axes.size()),
                                       AxisRests{});
    const glm::vec2 input = controlInput(c.forward, c.back, c.left, c.right, pad);
    EXPECT_FLOAT_EQ(input.x, c.expected.x);
    EXPECT_FLOAT_EQ(input.y, c.expected.y);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ControlInput,
    ::testing::Values(InputCase{"Nothing", false, false, false, false, {}, {0, 0}},
                      InputCase{"Forward", true, false, false, false, {}, {1, 0}},
                      InputCase{"Back", false, true, false, false, {}, {-1, 0}},
                      InputCase{"ForwardAndBackCancel", true, true, false, false, {}, {0, 0}},
                      InputCase{"Left", false, false, true, false, {}, {0, 1}},
                      InputCase{"Right", false, false, false, true, {}, {0, -1}},
                      InputCase{"LeftAndRightCancel", false, false, true, true, {}, {0, 0}},
                      // Out of the dead zone of 0.2: (0.5 - 0.2) / 0.8 = 0.375, (0.8 - 0.2) / 0.8 = 0.75.
                      InputCase{"TwoAxesSteerOnlySideways", true, false, true, false, {0.5f, 0.3f}, {1, -0.375f}},
                      InputCase{"ThreeAxesReplaceAllKeys", false, true, true, false, {0.5f, 0.3f, -0.8f},
                                {0.75f, -0.375f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PushDirections, ForwardIsTheFlattenedLineOfSightAndSideItsLeft) {
    const PushDirections d = pushDirections({0.0f, 5.0f, 0.0f}, {3.0f, 0.0f, 4.0f});
    expectVecNear(d.forward, {0.6f, 0.0f, 0.8f}, 1e-6f);
    expectVecNear(d.side, glm::cross(glm::vec3(0, 1, 0), d.forward), 1e-6f);
}

TEST(PushDirections, CameraRightAboveTheSheepGivesNoDirection) {
    const PushDirections d = pushDirections({1.0f, 5.0f, 2.0f}, {1.0f, 0.0f, 2.0f});
    EXPECT_EQ(d.forward, glm::vec3(0.0f));
    EXPECT_EQ(d.side, glm::vec3(0.0f));
}

TEST(PushImpulse, EightHundredFiftyPerSecondAndAQuarterMoreWithTheBonus) {
    PushDirections d;
    d.forward = {1.0f, 0.0f, 0.0f};
    d.side = {0.0f, 0.0f, 1.0f};
    expectVecNear(pushImpulse(d, {1.0f, 0.0f}, false, 0.1f), {85.0f, 0.0f, 0.0f}, 1e-4f);
    expectVecNear(pushImpulse(d, {1.0f, 0.0f}, true, 0.1f), {106.25f, 0.0f, 0.0f}, 1e-4f);
    expectVecNear(pushImpulse(d, {0.0f, -1.0f}, true, 0.1f), {0.0f, 0.0f, -106.25f}, 1e-4f);
    expectVecNear(pushImpulse(d, {0.0f, 0.0f}, true, 0.1f), glm::vec3(0.0f), 0.0f);
}

TEST(LegSwingSpeed, StillUpToHalfAUnitThenLinearToFullAtTen) {
    EXPECT_FLOAT_EQ(legSwingSpeed(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(legSwingSpeed(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(legSwingSpeed(5.25f), 225.0f);
    EXPECT_FLOAT_EQ(legSwingSpeed(10.0f), 450.0f);
    EXPECT_FLOAT_EQ(legSwingSpeed(30.0f), 450.0f);
}
