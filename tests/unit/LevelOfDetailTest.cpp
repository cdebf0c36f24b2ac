// The choice of a mesh's level of detail: how many pixels a level's error
// covers in a view, and which level that picks (always the full mesh at full
// scale).
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "LevelOfDetail.h"

using namespace Brisvane;

namespace {

// A 90-degree vertical field of view: at distance d, one unit covers
// viewHeight / (2 d) pixels.
const glm::mat4 projection = glm::perspective(glm::radians(90.0f), 4.0f / 3.0f, 0.1f, 1000.0f);
constexpr float viewHeight = 200.0f;

// A unit box (-0.5..0.5) whose nearest face is `distance` in front of the
// eye, which looks down -z, scaled by `scale`.
glm::mat4 boxAt(float distance, float scale = 1.0f) {
    return glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -distance - 0.5f * scale)) *
           glm::scale(glm::mat4(1.0f), glm::vec3(scale));
}

const glm::vec3 boxMin(-0.5f), boxMax(0.5f);

struct PixelCase {
    const char* what;
    float error, distance, scale;
    float pixels;
};

} // namespace

TEST(ErrorPixels, GrowWithTheErrorAndScaleAndShrinkWithTheDistance) {
    const PixelCase cases[] = {
        {"a tenth of a unit at 10 units", 0.1f, 10.0f, 1.0f, 1.0f},
        {"twice the error", 0.2f, 10.0f, 1.0f, 2.0f},
        {"twice as far", 0.1f, 20.0f, 1.0f, 0.5f},
        {"a mesh scaled twice, as far", 0.1f, 10.0f, 2.0f, 2.0f},
        {"no error", 0.0f, 10.0f, 1.0f, 0.0f},
    };
    for (const PixelCase& c : cases)
        EXPECT_NEAR(errorPixels(c.error, boxAt(c.distance, c.scale), projection, viewHeight, boxMin, boxMax),
                    c.pixels, 1e-3f)
            << c.what;
}

// The nearest point of the box counts, not its centre: a long mesh whose near
// end is close to the eye keeps its detail there.
TEST(ErrorPixels, AreMeasuredAtTheBoxsNearestPoint) {
    const glm::vec3 longMin(-0.5f, -0.5f, -50.0f), longMax(0.5f, 0.5f, 0.5f);
    const glm::mat4 nearEnd = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -10.5f));
    EXPECT_NEAR(errorPixels(0.1f, nearEnd, projection, viewHeight, longMin, longMax), 1.0f, 1e-3f);
    // Off to the side: the distance is to the box's nearest corner, not its depth.
    const glm::mat4 aside = glm::translate(glm::mat4(1.0f), glm::vec3(6.5f, 0.0f, -8.5f));
    EXPECT_NEAR(errorPixels(0.1f, aside, projection, viewHeight, boxMin, boxMax), 1.0f, 1e-3f);
}

TEST(ErrorPixels, AreEndlessWithTheEyeInsideTheBox) {
    const glm::mat4 around = glm::translate(glm::mat4(1.0f), glm::vec3(0.1f, 0.0f, 0.2f));
    EXPECT_TRUE(std::isinf(errorPixels(0.001f, around, projection, viewHeight, boxMin, boxMax)));
}

TEST(ErrorPixels, FollowTheViewsHeightInPixels) {
    EXPECT_NEAR(errorPixels(0.1f, boxAt(10.0f), projection, 4.0f * viewHeight, boxMin, boxMax), 4.0f, 1e-3f);
}

namespace {

// Levels finest first: the full mesh, then errors of 0.1, 0.2 and 0.4 units.
const std::vector<float> errors = {0.0f, 0.1f, 0.2f, 0.4f};

int levelAt(float distance, float renderScale) {
    return chooseLevel(errors.data(), static_cast<int>(errors.size()), renderScale, boxAt(distance), projection,
                       viewHeight, boxMin, boxMax);
}

} // namespace

// Below full scale: the coarsest level whose error covers at most a pixel. At
// 10 units 0.1 covers one pixel, at 20 units 0.2 does, at 40 units 0.4 does.
TEST(ChooseLevel, BelowFullScaleTakesTheCoarsestLevelWithinAPixel) {
    struct Case {
        float distance;
        int level;
    };
    const Case cases[] = {{1.0f, 0}, {9.0f, 0}, {10.0f, 1}, {19.0f, 1}, {20.0f, 2}, {39.0f, 2}, {40.0f, 3},
                          {1000.0f, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(levelAt(c.distance, 0.25f), c.level) << "at " << c.distance;
}

TEST(ChooseLevel, AtFullScaleAlwaysTakesTheFullMesh) {
    for (float distance : {1.0f, 10.0f, 40.0f, 1000.0f})
        EXPECT_EQ(levelAt(distance, 1.0f), 0) << "at " << distance;
}

TEST(ChooseLevel, WithTheEyeInsideTakesTheFullMesh) {
    const glm::mat4 around = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 0.1f));
    EXPECT_EQ(chooseLevel(errors.data(), 4, 0.25f, around, projection, viewHeight, boxMin, boxMax), 0);
}

TEST(ChooseLevel, AMeshWithoutCoarserLevelsTakesItsOnlyOne) {
    EXPECT_EQ(chooseLevel(errors.data(), 1, 0.25f, boxAt(1000.0f), projection, viewHeight, boxMin, boxMax), 0);
}
