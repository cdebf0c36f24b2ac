/*
 * Checks that the sky's view keeps the camera's rotation but none of its position, so the sky
 * turns with the camera and never comes nearer.
 */
#include <gtest/gtest.h>

#include "Camera.h"
#include "SkyboxMaterial.h"
#include "Transform.h"

using namespace Brisvane;

TEST(SkyView, KeepsTheRotationAndDropsTheTranslation) {
    // The target is the eye plus (1, -0.5, -1), a difference these floats hold exactly, so the
    // view from the origin below can be compared without tolerance.
    const glm::mat4 v = lookAt({12, 3, -40}, {13, 2.5f, -41}, {0, 1, 0});
    const glm::mat4 sky = rotationOnly(v);
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(sky[column][row], v[column][row]);
        EXPECT_EQ(sky[column][3], 0.0f);
    }
    EXPECT_EQ(sky[3], glm::vec4(0, 0, 0, 1));
    // Moving the camera does not change the sky's view; turning it does.
    EXPECT_EQ(rotationOnly(lookAt({0, 0, 0}, {1, -0.5f, -1}, {0, 1, 0})), sky);
    EXPECT_NE(rotationOnly(lookAt({12, 3, -40}, {12, 3, -41}, {0, 1, 0})), sky);
}
