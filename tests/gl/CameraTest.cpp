#include <cmath>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "CameraManager.h"
#include "Engine.h"
#include "FollowerCamera.h"
#include "GlTestContext.h"
#include "GlmExpect.h"
#include "LaunchSettings.h"
#include "PhysicsGameObject.h"
#include "PhysicsWorld.h"
#include "Transform.h"

using namespace Brisvane;
using testsupport::GlTest;

namespace {

class CameraFixture : public GlTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GlTest::SetUp());
        saved = launchSettings;
        launchSettings.width = 128;
        launchSettings.height = 96;
        launchSettings.playerCount = 2;
        contextReady = true;
    }
    void TearDown() override {
        if (!contextReady) {
            GlTest::TearDown();
            return;
        }
        cameraManager.releaseViews();
        launchSettings = saved;
        GlTest::TearDown();
    }
    LaunchSettings saved;
    bool contextReady = false;
};

} // namespace

TEST_F(CameraFixture, EachCameraAddsItsViewWithTheProjection) {
    Camera first;
    Camera second;
    ASSERT_EQ(cameraManager.views.size(), 2u);
    EXPECT_EQ(first.viewIndex, 0);
    EXPECT_EQ(second.viewIndex, 1);
    EXPECT_EQ(cameraManager.views[1].camera, &second);
    EXPECT_EQ(cameraManager.views[1].index, 1);
    // Two players: the aspect of a half-height view, 128 / 48.
    const glm::mat4& projection = cameraManager.views[0].projectionMatrix;
    EXPECT_EQ(projection, cameraProjection(128, 96, 2));
    EXPECT_FLOAT_EQ(projection[1][1] / projection[0][0], 128.0f / 48.0f);
    EXPECT_EQ(cameraManager.views[0].viewMatrix, glm::mat4(1.0f));
    EXPECT_EQ(first.position, glm::vec3(0, 2, 25));
}

TEST_F(CameraFixture, DestroyingACameraErasesItsViewAndTheOthersSkipWhenTheirsIsGone) {
    auto first = std::make_unique<Camera>();
    auto second = std::make_unique<Camera>();
    first.reset();
    ASSERT_EQ(cameraManager.views.size(), 1u);
    EXPECT_EQ(cameraManager.views[0].camera, second.get());
    // The second camera still believes in index 1, which no longer exists: it writes nothing.
    EXPECT_EQ(second->viewIndex, 1);
    const glm::mat4 before = cameraManager.views[0].viewMatrix;
    second->update(0.016);
    EXPECT_EQ(cameraManager.views[0].viewMatrix, before);
    second.reset();
    EXPECT_TRUE(cameraManager.views.empty());
}

TEST_F(CameraFixture, ACameraRemovesItsOwnViewEvenAfterTheListShifted) {
    auto first = std::make_unique<Camera>();
    auto second = std::make_unique<Camera>();
    auto third = std::make_unique<Camera>();
    first.reset();
    // The second camera's old index now names the third camera's view; that view stays.
    second.reset();
    ASSERT_EQ(cameraManager.views.size(), 1u);
    EXPECT_EQ(cameraManager.views[0].camera, third.get());
    third.reset();
    EXPECT_TRUE(cameraManager.views.empty());
}

TEST_F(CameraFixture, FreeLookCameraWritesItsViewAndPosition) {
    Camera camera;
    camera.update(0.0); // no window in this test: no mouse, no keys
    const glm::mat4 expected = lookAt({0, 2, 25}, glm::vec3(0, 2, 25) + freeLookDirection(3.14f, 0.0f),
                                      glm::cross(freeLookRight(3.14f), freeLookDirection(3.14f, 0.0f)));
    EXPECT_EQ(cameraManager.views[0].viewMatrix, expected);
    EXPECT_EQ(camera.getModelMatrix()[3], glm::vec4(0, 2, 25, 1));
}

TEST_F(CameraFixture, FollowerStartsBehindItsTargetAndConvergesThirtyPercentPerSixtiethOfASecond) {
    GameObject sheep;
    sheep.setPosition(4.0f, 1.0f, -10.0f); // facing +z
    FollowerCamera camera(&sheep);

    EXPECT_EQ(camera.position, glm::vec3(4.0f, 2.5f, -15.0f));
    EXPECT_EQ(cameraManager.views[0].viewMatrix, lookAt({4.0f, 2.5f, -15.0f}, {4, 1, -10}, {0, 1, 0}));
    EXPECT_EQ(camera.getModelMatrix()[3], glm::vec4(4.0f, 2.5f, -15.0f, 1.0f));

    // The sheep runs 2 units to the side; the camera follows along its own line of sight.
    sheep.setPosition(6.0f, 1.0f, -10.0f);
    const glm::vec3 start = camera.position;
    const glm::vec3 desired =
        followerStep(start, {6, 1, -10}, horizontalDirection(start, {6, 1, -10}, {0, 0, 1}), 1.0 / 60.0);
    camera.update(1.0 / 60.0);
    EXPECT_EQ(camera.position, desired);
    EXPECT_EQ(cameraManager.views[0].viewMatrix, lookAt(camera.position, {6, 1, -10}, {0, 1, 0}));

    for (int frame = 0; frame < 60; ++frame)
        camera.update(0.016);
    const glm::vec3 offset = camera.position - glm::vec3(6, 1, -10);
    EXPECT_NEAR(glm::length(glm::vec2(offset.x, offset.z)), 5.0f, 1e-4f);
    EXPECT_NEAR(offset.y, 1.5f, 1e-4f);
}

TEST_F(CameraFixture, FollowerWithoutTargetNeverWritesItsView) {
    FollowerCamera camera(nullptr);
    camera.update(0.016);
    EXPECT_EQ(cameraManager.views[0].viewMatrix, glm::mat4(1.0f));
    EXPECT_EQ(camera.position, glm::vec3(0, 2, 25));
}

namespace {

// Where a target runs, weaves and drops at time t.
glm::vec3 runningTarget(double t) {
    const float s = static_cast<float>(t);
    return {4.0f * std::sin(0.7f * s) + 0.3f * s, 20.0f - 1.1f * s, 9.0f * s};
}

} // namespace

// With nothing in the way, frames of 1/60 s move the camera exactly as the
// frame-counted smoothing did: 30 % of the way to 5 behind and 1.5 above the
// target along the line of sight, 70 % of where it stood.
TEST_F(CameraFixture, FollowerAtSixtyFramesASecondMovesExactlyAsTheFrameCountedBlend) {
    GameObject sheep;
    const glm::vec3 start = runningTarget(0.0);
    sheep.setPosition(start.x, start.y, start.z);
    FollowerCamera camera(&sheep);
    glm::vec3 oldWay = camera.position, direction(0.0f, 0.0f, 1.0f);
    for (int frame = 1; frame <= 600; ++frame) {
        const glm::vec3 p = runningTarget(frame / 60.0);
        sheep.setPosition(p.x, p.y, p.z);
        camera.update(1.0 / 60.0);
        direction = horizontalDirection(oldWay, p, direction);
        oldWay = 0.3f * (p - 5.0f * direction + glm::vec3(0.0f, 1.5f, 0.0f)) + 0.7f * oldWay;
        ASSERT_EQ(camera.position.x, oldWay.x) << "frame " << frame;
        ASSERT_EQ(camera.position.y, oldWay.y) << "frame " << frame;
        ASSERT_EQ(camera.position.z, oldWay.z) << "frame " << frame;
        ASSERT_EQ(camera.getPosition(), oldWay) << "frame " << frame << ": it stands there too";
    }
    EXPECT_EQ(cameraManager.views[0].viewMatrix, lookAt(oldWay, runningTarget(10.0), {0, 1, 0}));
}

// Frames of 1/15 s bring the camera as far along its way in the same time as
// frames of 1/60 s: at every 1/15 s of a second, within 2 % of the way.
TEST_F(CameraFixture, FollowerCoversTheSameShareOfItsWayPerSecondAtFifteenAndSixtyFramesASecond) {
    const auto sharesCovered = [](double dt) {
        GameObject sheep;
        sheep.setPosition(0.0f, 1.0f, 0.0f);
        FollowerCamera camera(&sheep);
        camera.position = glm::vec3(6.0f, 9.0f, -14.0f);
        const glm::vec3 direction = horizontalDirection(camera.position, {0, 1, 0}, {0, 0, 1});
        const glm::vec3 place = glm::vec3(0, 1, 0) - 5.0f * direction + glm::vec3(0.0f, 1.5f, 0.0f);
        const float way = glm::length(place - camera.position);
        std::vector<float> shares; // at every 1/15 s
        const int framesPerFifteenth = static_cast<int>(std::lround(1.0 / 15.0 / dt));
        for (int frame = 1; frame <= 15 * framesPerFifteenth; ++frame) {
            camera.update(dt);
            if (frame % framesPerFifteenth == 0)
                shares.push_back(1.0f - glm::length(place - camera.position) / way);
        }
        return shares;
    };
    const std::vector<float> slow = sharesCovered(1.0 / 15.0), fast = sharesCovered(1.0 / 60.0);
    ASSERT_EQ(slow.size(), 15u);
    ASSERT_EQ(fast.size(), 15u);
    for (size_t i = 0; i < slow.size(); ++i)
        EXPECT_NEAR(slow[i], fast[i], 0.02f) << "after " << i + 1 << "/15 s";
    EXPECT_NEAR(fast[0], 1.0f - 0.7f * 0.7f * 0.7f * 0.7f, 1e-4f);
}

namespace {

// A camera following a sheep (a plain object: no body to see past) in the
// engine's physics world, with fixed boxes put into the world.
class CameraInWorld : public CameraFixture {
protected:
    void TearDown() override {
        boxes.clear(); // out of the world before it goes
        world.reset();
        CameraFixture::TearDown();
    }

    // A static box of half extents `half`, placed at `placement`.
    void addBox(const glm::vec3& half, const glm::mat4& placement) {
        auto box = std::make_unique<PhysicsGameObject>(1.0f, 1.0f, 1.0f);
        box->installShape(new btBoxShape(btVector3(half.x, half.y, half.z)));
        box->placeBody(placement);
        box->makeStatic();
        boxes.push_back(std::move(box));
    }

    // Whether anything static stands between `from` and `to`.
    static bool staticBetween(const glm::vec3& from, const glm::vec3& to) {
        struct StaticOnly : btCollisionWorld::ClosestRayResultCallback {
            using ClosestRayResultCallback::ClosestRayResultCallback;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return static_cast<const btCollisionObject*>(proxy->m_clientObject)->isStaticObject();
            }
        };
        StaticOnly hit(toBullet(from), toBullet(to));
        dynamicsWorld->rayTest(toBullet(from), toBullet(to), hit);
        return hit.hasHit();
    }

    // The height of the static surface under (x, z).
    static float surfaceUnder(const glm::vec3& p) {
        const btVector3 from(p.x, 100.0f, p.z), to(p.x, -100.0f, p.z);
        btCollisionWorld::ClosestRayResultCallback hit(from, to);
        dynamicsWorld->rayTest(from, to, hit);
        return hit.hasHit() ? hit.m_hitPointWorld.y() : -100.0f;
    }

    std::unique_ptr<testsupport::PhysicsWorld> world = std::make_unique<testsupport::PhysicsWorld>();
    std::vector<std::unique_ptr<PhysicsGameObject>> boxes;
};

struct WallCase {
    const char* name;
    float wallDistance; // from the sheep, along the line to the camera's place
    bool moving;        // a body that moves (mass 1), not a fixed one
};

void PrintTo(const WallCase& c, std::ostream* out) { *out << c.name; }

class CameraBehindAWall : public CameraInWorld, public ::testing::WithParamInterface<WallCase> {};

} // namespace

// A wall across the line between the sheep and the camera's place: a fixed
// one brings the camera in along that line to just in front of it (no
// nearer than 1.2), so that its line of sight, and with it the push, keeps
// its direction; the place it follows from moves as if the wall were not
// there. A wall beyond the camera, or a body that moves, changes nothing.
TEST_P(CameraBehindAWall, ComesInFrontOfAFixedWallAlongItsLineOfSight) {
    const WallCase c = GetParam();
    GameObject sheep;
    sheep.setPosition(0.0f, 1.0f, 0.0f);
    FollowerCamera camera(&sheep);
    camera.position = glm::vec3(3.0f, 2.5f, -4.0f); // 5 off, to the side: the line is not along an axis
    const glm::vec3 line = glm::normalize(camera.position - glm::vec3(0, 1, 0));
    const glm::vec3 sight = horizontalDirection(camera.position, {0, 1, 0}, {0, 0, 1});
    // A wide, high, thin wall facing the sheep.
    const glm::vec3 wallCentre = glm::vec3(0, 1, 0) + c.wallDistance * line;
    const glm::mat4 facing = glm::inverse(glm::lookAt(wallCentre, glm::vec3(0, 1, 0), glm::vec3(0, 1, 0)));
    if (c.moving) {
        auto ball = testsupport::throwBall(1.0f, 1.0f, wallCentre, glm::vec3(0.0f));
        boxes.push_back(std::move(ball));
    } else {
        addBox({6.0f, 6.0f, 0.2f}, facing);
    }
    glm::vec3 unhindered = camera.position; // where the same camera goes without the world

    for (int frame = 0; frame < 90; ++frame) {
        camera.update(1.0 / 60.0);
        unhindered = followerStep(unhindered, {0, 1, 0}, horizontalDirection(unhindered, {0, 1, 0}, sight), 1.0 / 60.0);
        const glm::vec3 eye = camera.getPosition();
        const float distance = glm::length(eye - glm::vec3(0, 1, 0));
        SCOPED_TRACE("frame " + std::to_string(frame));
        ASSERT_EQ(camera.position, unhindered);
        ASSERT_GE(distance, 1.2f - 1e-4f);
        testsupport::expectVecNear(horizontalDirection(eye, {0, 1, 0}, {0, 0, 0}), sight, 1e-5f);
        if (c.moving || c.wallDistance > 6.0f) {
            ASSERT_EQ(eye, unhindered);
        } else if (c.wallDistance - 0.2f > 1.2f + 0.35f) {
            EXPECT_LT(distance, c.wallDistance - 0.2f);
            ASSERT_FALSE(staticBetween(eye, {0, 1, 0}));
        }
        // A wall nearer than that stays between them: the camera keeps its
        // distance rather than crowd the sheep.
    }
}

INSTANTIATE_TEST_SUITE_P(Walls, CameraBehindAWall,
                         ::testing::Values(WallCase{"HalfWay", 2.5f, false},
                                           WallCase{"NearTheCamera", 4.6f, false},
                                           WallCase{"CloserThanTheNearestPlace", 1.0f, false},
                                           WallCase{"BeyondTheCamera", 7.0f, false},
                                           WallCase{"AMovingBodyHalfWay", 2.5f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Once the wall is gone the camera eases back out to its place behind the
// sheep at the smoothing's pace, with no jump.
TEST_F(CameraInWorld, EasesBackOutOnceTheWayIsClear) {
    GameObject sheep;
    sheep.setPosition(0.0f, 1.0f, 0.0f);
    FollowerCamera camera(&sheep); // 5 behind along -z, 1.5 up
    addBox({6.0f, 6.0f, 0.2f}, testsupport::placementAt({0.0f, 1.0f, -2.5f}));
    for (int frame = 0; frame < 30; ++frame)
        camera.update(1.0 / 60.0);
    ASSERT_LT(glm::length(camera.getPosition() - glm::vec3(0, 1, 0)), 2.3f);
    boxes.clear();
    const glm::vec3 place(0.0f, 2.5f, -5.0f);
    for (int frame = 0; frame < 90; ++frame) {
        const float before = glm::length(place - camera.getPosition());
        camera.update(1.0 / 60.0);
        EXPECT_NEAR(glm::length(place - camera.getPosition()), 0.7f * before, 1e-4f) << "frame " << frame;
    }
    EXPECT_EQ(camera.getPosition(), place) << "all the way back";
}

// A sheep runs over the edge of a flat top and down a 30 degree slope: the
// camera, whose place behind and 1.5 above the sheep lies in the hill or
// behind the edge, stays at least 1 over the ground and keeps the sheep in
// sight all the way, at either frame rate.
TEST_F(CameraInWorld, StaysOverTheGroundAndSeesTheSheepOverACrestAndDownASlope) {
    // The top: y = 0 for z < 0; the slope: down from the edge at z = 0.
    addBox({20.0f, 5.0f, 25.0f}, testsupport::placementAt({0.0f, -5.0f, -25.0f}));
    const glm::mat4 tilt = glm::rotate(glm::mat4(1.0f), glm::radians(30.0f), glm::vec3(1, 0, 0));
    const glm::vec3 backTopEdge = glm::vec3(tilt * glm::vec4(0.0f, 5.0f, -30.0f, 0.0f));
    addBox({20.0f, 5.0f, 30.0f}, glm::translate(glm::mat4(1.0f), -backTopEdge) * tilt);

    for (const double dt : {1.0 / 60.0, 1.0 / 15.0}) {
        SCOPED_TRACE("frames of " + std::to_string(dt) + " s");
        GameObject sheep;
        const auto sheepAt = [&](float z) { return glm::vec3(0.0f, surfaceUnder({0, 0, z}) + 0.8f, z); };
        glm::vec3 p = sheepAt(-8.0f);
        sheep.setPosition(p.x, p.y, p.z);
        FollowerCamera camera(&sheep);
        for (double t = 0.0; t < 2.5; t += dt) {
            p = sheepAt(-8.0f + 10.0f * static_cast<float>(t));
            sheep.setPosition(p.x, p.y, p.z);
            camera.update(dt);
            const glm::vec3 eye = camera.getPosition();
            ASSERT_GE(eye.y - surfaceUnder(eye), 1.0f - 1e-3f) << "sheep at z = " << p.z;
            ASSERT_FALSE(staticBetween(eye, p)) << "sheep at z = " << p.z;
        }
        EXPECT_GT(p.z, 15.0f) << "the sheep ran far down the slope";
    }
}
