#include <memory>

#include <gtest/gtest.h>

#include "CameraManager.h"
#include "FollowerCamera.h"
#include "GlTestContext.h"
#include "LaunchSettings.h"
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

TEST_F(CameraFixture, FollowerStartsBehindItsTargetAndConvergesThirtyPercentPerFrame) {
    GameObject sheep;
    sheep.setPosition(4.0f, 1.0f, -10.0f); // facing +z
    FollowerCamera camera(&sheep);

    EXPECT_EQ(camera.position, glm::vec3(4.0f, 2.5f, -15.0f));
    EXPECT_EQ(cameraManager.views[0].viewMatrix, lookAt({4.0f, 2.5f, -15.0f}, {4, 1, -10}, {0, 1, 0}));
    EXPECT_EQ(camera.getModelMatrix()[3], glm::vec4(4.0f, 2.5f, -15.0f, 1.0f));

    // The sheep runs 2 units to the side; the camera follows along its own line of sight.
    sheep.setPosition(6.0f, 1.0f, -10.0f);
    const glm::vec3 start = camera.position;
    const glm::vec3 desired = followerStep(start, {6, 1, -10}, horizontalDirection(start, {6, 1, -10}, {0, 0, 1}));
    camera.update(1.0); // the smoothing ignores the frame time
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
