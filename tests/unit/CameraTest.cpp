#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "Camera.h"
#include "FollowerCamera.h"
#include "GlmExpect.h"
#include "Transform.h"

using namespace Brisvane;

using testsupport::expectMatrixNear;
using testsupport::expectVecNear;

namespace {
constexpr double sixtieth = 1.0 / 60.0;
}

struct ProjectionCase {
    int width, height, players;
    float aspect;
};

std::ostream& operator<<(std::ostream& out, const ProjectionCase& c) {
    return out << c.players << " players in " << c.width << " x " << c.height;
}

class CameraProjectionTest : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(CameraProjectionTest, HasTheFixedFrustumAndTheViewsAspect) {
    const ProjectionCase c = GetParam();
    const glm::mat4 m = cameraProjection(c.width, c.height, c.players);
    const float top = static_cast<float>(std::tan(0.39269909262657166)) * 0.1f;
    EXPECT_FLOAT_EQ(m[1][1], 0.2f / (2.0f * top));
    EXPECT_NEAR(m[1][1], 2.4142135f, 1e-6f);
    EXPECT_FLOAT_EQ(m[0][0], 0.2f / (2.0f * top * c.aspect));
    EXPECT_FLOAT_EQ(m[1][1] / m[0][0], c.aspect);
    EXPECT_EQ(m[2][2], -1.0013343f);
    EXPECT_EQ(m[2][3], -1.0f);
    EXPECT_EQ(m[3][2], -0.20013343f);
    EXPECT_EQ(m[3][3], 0.0f);
    // Every other element is zero.
    for (int i = 0; i < 16; ++i) {
        if (i != 0 && i != 5 && i != 10 && i != 11 && i != 14) {
            EXPECT_EQ((&m[0][0])[i], 0.0f) << "element " << i;
        }
    }
    // The same frustum as the textbook perspective with 45 degrees, 0.1 and 150.
    expectMatrixNear(m, glm::perspective(glm::radians(45.0f), c.aspect, 0.1f, 150.0f), 2e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    PlayerCounts, CameraProjectionTest,
    ::testing::Values(ProjectionCase{1024, 768, 1, 1024.0f / 768.0f},
                      ProjectionCase{1024, 768, 2, 1024.0f / 384.0f},
                      ProjectionCase{1024, 768, 3, 1024.0f / 768.0f},
                      ProjectionCase{1024, 768, 4, 1024.0f / 768.0f},
                      // The halving is an integer division before the conversion.
                      ProjectionCase{1025, 769, 2, 1025.0f / 384.0f}));

TEST(CameraProjection, StaysFiniteForAOnePixelWindowSplitInTwo) {
    const glm::mat4 m = cameraProjection(640, 1, 2);
    EXPECT_TRUE(std::isfinite(m[0][0]));
    EXPECT_FLOAT_EQ(m[1][1] / m[0][0], 640.0f);
}

TEST(FollowerPlacement, StartsFiveBehindAlongTheTargetsZAxisAndOneAndAHalfAbove) {
    glm::mat4 facingPlusZ(1.0f);
    facingPlusZ[3] = glm::vec4(2.0f, 0.5f, 3.0f, 1.0f);
    expectVecNear(followerStartPosition(facingPlusZ, {2.0f, 0.5f, 3.0f}), {2.0f, 2.0f, -2.0f}, 1e-6f);

    // A turned and scaled target: the z axis is normalised first.
    const glm::mat4 turned = glm::scale(rotate(glm::mat4(1.0f), 90.0f, 0, 1, 0), glm::vec3(3.0f));
    expectVecNear(followerStartPosition(turned, {0, 0, 0}), {-5.0f, 1.5f, 0.0f}, 1e-5f);
}

TEST(FollowerStep, CoversThirtyPercentOfTheWayInEachFrameOfASixtiethOfASecond) {
    const glm::vec3 target(0.0f, 1.0f, 0.0f);
    glm::vec3 position(10.0f, 1.0f, 0.0f);
    const glm::vec3 direction = horizontalDirection(position, target, {0, 0, 1});
    expectVecNear(direction, {-1.0f, 0.0f, 0.0f}, 1e-7f);

    // desired = (5, 2.5, 0): 5 behind along the line of sight, 1.5 above.
    position = followerStep(position, target, direction, sixtieth);
    expectVecNear(position, {8.5f, 1.45f, 0.0f}, 1e-5f);

    const glm::vec3 desired(5.0f, 2.5f, 0.0f);
    float remaining = glm::length(desired - position);
    for (int frame = 0; frame < 40; ++frame) {
        position = followerStep(position, target, horizontalDirection(position, target, {0, 0, 1}), sixtieth);
        const float now = glm::length(desired - position);
        EXPECT_NEAR(now, 0.7f * remaining, 1e-4f);
        remaining = now;
    }
    expectVecNear(position, desired, 1e-4f);
}

TEST(FollowerStep, KeepsTheLineOfSightItAlreadyHas) {
    // A camera off to the side converges on its own line, not behind the target's z axis.
    const glm::vec3 target(1.0f, 0.0f, 1.0f);
    glm::vec3 position(4.0f, 7.0f, 5.0f); // 3 along x, 4 along z from the target
    for (int frame = 0; frame < 80; ++frame)
        position = followerStep(position, target, horizontalDirection(position, target, {0, 0, 1}), sixtieth);
    expectVecNear(position, {1.0f + 3.0f, 1.5f, 1.0f + 4.0f}, 1e-4f);
}

TEST(FollowerStep, DirectlyAboveTheTargetKeepsThePreviousDirection) {
    const glm::vec3 previous(0.0f, 0.0f, -1.0f);
    const glm::vec3 direction = horizontalDirection({2, 9, 3}, {2, 0, 3}, previous);
    EXPECT_EQ(direction, previous);
    const glm::vec3 next = followerStep({2, 9, 3}, {2, 0, 3}, direction, sixtieth);
    EXPECT_TRUE(std::isfinite(next.x) && std::isfinite(next.y) && std::isfinite(next.z));
}

namespace {
// The blend the follower used when its smoothing was counted in frames: 30 %
// of the way to its place, 70 % of where it was, in every frame.
glm::vec3 frameCountedStep(const glm::vec3& position, const glm::vec3& target, const glm::vec3& direction) {
    const glm::vec3 desired = target - 5.0f * direction + glm::vec3(0.0f, 1.5f, 0.0f);
    return 0.3f * desired + 0.7f * position;
}
} // namespace

TEST(FollowerStep, AtSixtyFramesASecondIsTheFrameCountedBlendBitForBit) {
    // A target running, weaving and dropping; the camera chases it as before, to the last bit.
    glm::vec3 oldWay(3.0f, 4.0f, -6.0f), newWay = oldWay;
    glm::vec3 direction(0.0f, 0.0f, 1.0f);
    for (int frame = 0; frame < 600; ++frame) {
        const float t = static_cast<float>(frame) / 60.0f;
        const glm::vec3 target(4.0f * std::sin(0.7f * t) + 0.3f * t, 20.0f - 1.1f * t, 9.0f * t);
        direction = horizontalDirection(oldWay, target, direction);
        oldWay = frameCountedStep(oldWay, target, direction);
        newWay = followerStep(newWay, target, direction, sixtieth);
        ASSERT_EQ(newWay.x, oldWay.x) << "frame " << frame;
        ASSERT_EQ(newWay.y, oldWay.y) << "frame " << frame;
        ASSERT_EQ(newWay.z, oldWay.z) << "frame " << frame;
    }
}

class FollowerLag : public ::testing::TestWithParam<double> {};

// At any frame length the camera has covered the same share of its way after
// the same time: at every 1/15 s of a second (where frames of 1/60 s and
// 1/15 s both end), as much as at 1/60 s, within 2 % of the way.
TEST_P(FollowerLag, CoversTheSameShareOfTheWayPerSecondAsAtSixtyFramesASecond) {
    const double dt = GetParam();
    const glm::vec3 target(0.0f, 1.0f, 0.0f), direction(0.0f, 0.0f, 1.0f);
    const glm::vec3 start(7.0f, 12.0f, -20.0f);
    const glm::vec3 place = target - 5.0f * direction + glm::vec3(0.0f, 1.5f, 0.0f);
    const float way = glm::length(place - start);
    const auto coveredAfter = [&](double frameLength, double seconds) {
        glm::vec3 position = start;
        for (double t = frameLength; t < seconds + 1e-9; t += frameLength)
            position = followerStep(position, target, direction, frameLength);
        return 1.0f - glm::length(place - position) / way;
    };
    for (int fifteenth = 1; fifteenth <= 15; ++fifteenth) {
        const double seconds = fifteenth / 15.0;
        EXPECT_NEAR(coveredAfter(dt, seconds), coveredAfter(sixtieth, seconds), 0.02f) << seconds << " s";
    }
    // After 1/15 s: 1 - 0.7^4 of the way, at 1/15 s a single frame.
    EXPECT_NEAR(coveredAfter(dt, 1.0 / 15.0), 1.0f - 0.2401f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, FollowerLag, ::testing::Values(1.0 / 15.0, 1.0 / 30.0, 1.0 / 60.0, 1.0 / 120.0),
                         [](const auto& info) { return std::to_string(int(std::lround(1.0 / info.param))) + "Hz"; });

TEST(FollowerStep, AFrameOfNoTimeLeavesTheCameraWhereItIs) {
    const glm::vec3 position(2.0f, 3.0f, 4.0f);
    EXPECT_EQ(followerStep(position, {0, 0, 0}, {0, 0, 1}, 0.0), position);
}
