// The horizon in the running game's frame: from places along the route where
// a wall round the world used to stand in the top of the view, the top fifth
// of a one-player view (drawn without the race's display) shows sky above the
// rim, and the rim itself takes little of it. Each pixel is told apart by a
// ray from the view's camera through it into the physics world: the ground
// it meets, and whether that lies on the rim (within its crest's rings of the
// world's edge); a pixel whose ray meets nothing within the camera's reach
// and that is coloured like the sky is sky.
#include <iostream>
#include <string>

#include <btBulletDynamicsCommon.h>
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/mat4x4.hpp>
#include <gtest/gtest.h>

#include "CameraManager.h"
#include "CourseRoute.h"
#include "Engine.h"
#include "HBGameManager.h"
#include "Pixels.h"
#include "RaceStaging.h"
#include "RealGame.h"
#include "Terrain.h"

namespace {

using testsupport::Picture;

constexpr int windowWidth = 512;
constexpr int windowHeight = 384;
constexpr double frameSeconds = 1.0 / 60.0;
constexpr float sight = 150.0f; // the cameras' far plane

btVector3 toBullet(const glm::vec3& v) { return {v.x, v.y, v.z}; }

enum class Seen { sky, rim, ground, other };

// What the ray from `from` to `to` meets first.
Seen castRay(const glm::vec3& from, const glm::vec3& to) {
    btCollisionWorld::ClosestRayResultCallback result(toBullet(from), toBullet(to));
    Brisvane::dynamicsWorld->rayTest(toBullet(from), toBullet(to), result);
    if (!result.hasHit())
        return Seen::sky;
    btVector3 lo, hi;
    const btCollisionObject* object = result.m_collisionObject;
    object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
    if (hi.x() - lo.x() < 200.0f)
        return Seen::other; // not the ground, the only body that spans the world
    const float ring = assetgen::terrainSpacing * static_cast<float>(assetgen::rimCrestRing) + 0.1f;
    const btVector3& p = result.m_hitPointWorld;
    const bool rim = p.x() < lo.x() + ring || p.x() > hi.x() - ring || p.z() < lo.z() + ring || p.z() > hi.z() - ring;
    return rim ? Seen::rim : Seen::ground;
}

bool skyColoured(const Picture& picture, int x, int y) {
    return picture.at(x, y, 2) > picture.at(x, y, 0) + 12 && picture.at(x, y, 2) + 5 >= picture.at(x, y, 1);
}

struct TopOfView {
    float sky = 0.0f; // shares of the top fifth's pixels
    float rim = 0.0f;
};

TopOfView surveyTop(const Picture& picture) {
    const Brisvane::PlayerView& view = Brisvane::cameraManager.views[0];
    const glm::mat4 inverse = glm::inverse(view.projectionMatrix * view.viewMatrix);
    int pixels = 0, sky = 0, rim = 0;
    // Rows count from the bottom: the top fifth is the highest rows.
    for (int y = picture.height * 4 / 5; y < picture.height; y += 2)
        for (int x = 1; x < picture.width; x += 2) {
            const float nx = 2.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(picture.width) - 1.0f;
            const float ny = 2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(picture.height) - 1.0f;
            const glm::vec4 nearPoint = inverse * glm::vec4(nx, ny, -1.0f, 1.0f);
            const glm::vec4 farPoint = inverse * glm::vec4(nx, ny, 1.0f, 1.0f);
            const glm::vec3 from = glm::vec3(nearPoint) / nearPoint.w;
            const glm::vec3 to = glm::vec3(farPoint) / farPoint.w;
            const Seen seen = castRay(from, from + glm::normalize(to - from) * sight);
            ++pixels;
            sky += seen == Seen::sky && skyColoured(picture, x, y);
            rim += seen == Seen::rim;
        }
    return {static_cast<float>(sky) / static_cast<float>(pixels), static_cast<float>(rim) / static_cast<float>(pixels)};
}

class HorizonPicture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(testsupport::startRealGame(game, 1, windowWidth, windowHeight), 0); }
    void TearDown() override { testsupport::stopRealGame(); }

    // The view without the display, with the sheep running down the route
    // `share` of the way along and its camera come in behind it.
    Picture drawAt(float share) {
        testsupport::playFrames(1, frameSeconds);
        staging::placeRacersOnRoute(game, Brisvane::raceRoute(), share, 2.5f, 7.0f);
        testsupport::playFrames(45, frameSeconds);
        Brisvane::drawFrame();
        Brisvane::cameraManager.composeViews();
        glFinish();
        Picture picture = testsupport::readWindow(windowWidth, windowHeight);
        glfwSwapBuffers(Brisvane::window);
        return picture;
    }

    Brisvane::HBGameManager game;
};

// Places where the wall round the world stood highest in the view: it took a
// quarter to more than two fifths of the top fifth there, leaving at most 2 %
// of it to the sky.
TEST_F(HorizonPicture, SkyShowsAboveTheRimAlongTheRoute) {
    for (const float share : {0.26f, 0.32f, 0.56f, 0.68f, 0.74f, 0.80f}) {
        const TopOfView top = surveyTop(drawAt(share));
        std::cout << "[ horizon  ] at " << share << " of the route: sky " << 100.0f * top.sky << " %, rim "
                  << 100.0f * top.rim << " % of the top fifth" << std::endl;
        EXPECT_GE(top.sky, 0.03f) << "at " << share;
        EXPECT_LE(top.rim, 0.05f) << "at " << share;
    }
}

} // namespace
