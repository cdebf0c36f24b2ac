/*
 * Checks the global light and render settings: the values they start with, and how
 * setLightDirection turns its arguments into a unit direction and a matching light view. Both
 * tests work on the same globals, so the start values hold only if earlier tests in the process
 * restored what they changed.
 */
#include <cmath>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "RenderPasses.h"
#include "Transform.h"

using namespace Brisvane;

TEST(LightState, InitialValues) {
    // The values the program starts with: every test that changes them puts them back.
    EXPECT_EQ(lightDirection, glm::vec3(0, 1, 1));
    EXPECT_EQ(lightColor, glm::vec3(0.8f, 0.6f, 0.6f));
    EXPECT_EQ(ambientColor, glm::vec3(0.1f, 0.1f, 0.1f));
    EXPECT_EQ(specularColor, glm::vec3(0.3f, 0.3f, 0.3f));
    EXPECT_EQ(shadowSampleDistance, 1000.0f);
    EXPECT_EQ(lightView, lookAt({0, 0, 0}, {0, 1, 1}, {0, 1, 0}));
    // Ortho box: left -100, right 100, bottom -650, top 200, near -400, far 15.
    EXPECT_FLOAT_EQ(lightProjection[0][0], 2.0f / 200.0f);
    EXPECT_FLOAT_EQ(lightProjection[1][1], 2.0f / 850.0f);
    EXPECT_FLOAT_EQ(lightProjection[2][2], -2.0f / 415.0f);
    EXPECT_FLOAT_EQ(lightProjection[3][0], 0.0f);
    // The offset is -(top + bottom) / (top - bottom), here -(200 - 650) / 850.
    EXPECT_FLOAT_EQ(lightProjection[3][1], 450.0f / 850.0f);
    EXPECT_FLOAT_EQ(lightProjection[3][2], 385.0f / 415.0f);
    EXPECT_EQ(lightProjection[3][3], 1.0f);

    EXPECT_TRUE(cullingEnabled);
    EXPECT_FALSE(wireframeMode);
    EXPECT_TRUE(furBlending);
    EXPECT_TRUE(particleBlending);
    EXPECT_EQ(minFilter, static_cast<unsigned>(GL_LINEAR));
    EXPECT_EQ(magFilter, static_cast<unsigned>(GL_LINEAR));
}

TEST(LightState, SetLightDirectionNormalisesAndAimsTheLightView) {
    const glm::vec3 savedDirection = lightDirection;
    const glm::mat4 savedView = lightView;
    setLightDirection(0.0f, -1.0f, -1.0f);
    // (0, -1, -1) has length sqrt(2), so each non-zero component shrinks to 1 / sqrt(2), about
    // 0.707.
    const float a = std::sqrt(0.5f);
    EXPECT_NEAR(lightDirection.x, 0.0f, 1e-7f);
    EXPECT_NEAR(lightDirection.y, -a, 1e-6f);
    EXPECT_NEAR(lightDirection.z, -a, 1e-6f);
    EXPECT_EQ(lightView, lookAt({0, 0, 0}, lightDirection, {0, 1, 0}));
    // The light looks down its direction: a point along it lies straight ahead.
    const glm::vec4 ahead = lightView * glm::vec4(lightDirection * 10.0f, 1.0f);
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.z, -10.0f, 1e-5f);

    // The checks above are EXPECTs, which carry on after a failure, so the globals are put back
    // even when one fails.
    lightDirection = savedDirection;
    lightView = savedView;
}
