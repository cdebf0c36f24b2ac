#include <gtest/gtest.h>

#include "Camera.h"
#include "Material.h"
#include "Transform.h"

using namespace Brisvane;

namespace {

// The camera of a player at the course's scale: at (0, 2, 25) looking along -z.
glm::mat4 playerViewProjection() {
    return cameraProjection(1024, 768, 1) * lookAt({0, 2, 25}, {0, 2, 24}, {0, 1, 0});
}

glm::mat4 placedAt(const glm::vec3& position) {
    glm::mat4 m(1.0f);
    m[3] = glm::vec4(position, 1.0f);
    return m;
}

} // namespace

TEST(VisibilityTest, OneCoordinateInsideOfOneCornerIsEnough) {
    struct Case {
        const char* what;
        glm::vec3 position;
        bool visible;
    };
    const Case cases[] = {
        {"straight ahead", {0, 2, 10}, true},
        // Far outside the frustum to the side, but x is the only coordinate out of range.
        {"far to the side at camera height", {500, 2, 20}, true},
        {"far above, ahead", {0, 400, 10}, true},
        {"behind the camera", {0, 2, 40}, false},
        {"behind the camera and to the side", {300, 2, 40}, false},
        {"beyond the far plane", {0, 2, -400}, true}, // x and y still inside
    };
    const glm::mat4 vp = playerViewProjection();
    for (const Case& c : cases)
        EXPECT_EQ(isBoundingBoxVisible(vp * placedAt(c.position), {-1, -1, -1}, {1, 1, 1}), c.visible)
            << c.what;
}

TEST(VisibilityTest, ABoxAroundTheCameraIsVisible) {
    EXPECT_TRUE(isBoundingBoxVisible(playerViewProjection(), {-50, -50, -50}, {50, 50, 50}));
}

TEST(VisibilityTest, TheUpperClipBoundIsExclusive) {
    // A single point whose clip coordinates are all exactly w is outside.
    glm::mat4 toClip(0.0f);
    toClip[3] = glm::vec4(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_FALSE(isBoundingBoxVisible(toClip, {0, 0, 0}, {0, 0, 0}));
    toClip[3] = glm::vec4(-1.0f, 5.0f, 5.0f, 1.0f);
    EXPECT_TRUE(isBoundingBoxVisible(toClip, {0, 0, 0}, {0, 0, 0}));
}

TEST(VisibilityTest, AnEmptyMeshsBoundsAreNeverVisible) {
    // A mesh without vertices keeps bounds at +max and lowest float.
    const float big = 3.4028235e38f;
    EXPECT_FALSE(isBoundingBoxVisible(playerViewProjection(), {big, big, big}, {-big, -big, -big}));
}

TEST(ShadowBias, MapsClipSpaceToTextureSpace) {
    const glm::vec4 low = shadowBiasMatrix * glm::vec4(-1, -1, -1, 1);
    const glm::vec4 high = shadowBiasMatrix * glm::vec4(1, 1, 1, 1);
    EXPECT_EQ(low, glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(high, glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(shadowBiasMatrix[3], glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
}
