// Light from the sky in the running game's frame: what the sun does not reach
// (the rim round the world, banks facing away from the sun) reads as hillside
// in shade, not black, while ground in full sun keeps its level. Each sampled
// pixel is told apart by a ray from the view's camera through it into the
// physics world: the ground's surface it meets, that surface's normal and
// whether the sun reaches it there.
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <gtest/gtest.h>

#include "CameraManager.h"
#include "Engine.h"
#include "HBGameManager.h"
#include "Pixels.h"
#include "RealGame.h"
#include "RenderPasses.h"
#include "RouteStaging.h"
#include "Screenshots.h"

namespace {

using testsupport::Picture;

constexpr int windowWidth = 512;
constexpr int windowHeight = 384;
constexpr double frameSeconds = 1.0 / 60.0;
constexpr int sampleStep = 3; // every third pixel along each axis
// The ring of the world's edge that rises into the rim, in world units.
constexpr float rimRing = 3.0f;
// Sunlit grass may get this many levels (of 255) brighter than it was with a
// fill that does not rise in shade.
constexpr float allowedSunlitGain = 3.0f;

btVector3 toBullet(const glm::vec3& v) { return {v.x, v.y, v.z}; }

struct Hit {
    bool ground = false;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    bool nearEdge = false; // within the ring that rises into the rim
};

// Whether a collision object is the ground: the only body that spans the world.
bool isGround(const btCollisionObject* object) {
    btVector3 lo, hi;
    object->getCollisionShape()->getAabb(object->getWorldTransform(), lo, hi);
    return hi.x() - lo.x() > 200.0f;
}

Hit castRay(const glm::vec3& from, const glm::vec3& to) {
    btCollisionWorld::ClosestRayResultCallback result(toBullet(from), toBullet(to));
    Brisvane::dynamicsWorld->rayTest(toBullet(from), toBullet(to), result);
    Hit hit;
    if (!result.hasHit() || !isGround(result.m_collisionObject))
        return hit;
    hit.ground = true;
    hit.point = {result.m_hitPointWorld.x(), result.m_hitPointWorld.y(), result.m_hitPointWorld.z()};
    hit.normal = glm::normalize(glm::vec3(result.m_hitNormalWorld.x(), result.m_hitNormalWorld.y(), result.m_hitNormalWorld.z()));
    btVector3 lo, hi;
    result.m_collisionObject->getCollisionShape()->getAabb(result.m_collisionObject->getWorldTransform(), lo, hi);
    hit.nearEdge = hit.point.x < lo.x() + rimRing || hit.point.x > hi.x() - rimRing || hit.point.z < lo.z() + rimRing ||
                   hit.point.z > hi.z() - rimRing;
    return hit;
}

bool sunReaches(const Hit& hit) {
    const glm::vec3 towardsSun = -Brisvane::lightDirection;
    const glm::vec3 from = hit.point + hit.normal * 0.05f;
    btCollisionWorld::ClosestRayResultCallback result(toBullet(from), toBullet(from + towardsSun * 400.0f));
    Brisvane::dynamicsWorld->rayTest(toBullet(from), toBullet(from + towardsSun * 400.0f), result);
    return !result.hasHit();
}

struct Brightness {
    double sum = 0.0;
    int count = 0;
    void add(float grey) { sum += grey; ++count; }
    float mean() const { return count > 0 ? static_cast<float>(sum / count) : 0.0f; }
};

struct ShadeSurvey {
    Brightness rim, bankInShade, sunlitGrass;
};

// Classifies every sampled pixel of view 0 (the whole window for one player).
ShadeSurvey survey(const Picture& picture) {
    const Brisvane::PlayerView& view = Brisvane::cameraManager.views[0];
    const glm::mat4 inverse = glm::inverse(view.projectionMatrix * view.viewMatrix);
    ShadeSurvey s;
    const glm::vec3 towardsSun = -Brisvane::lightDirection;
    for (int y = sampleStep / 2; y < picture.height; y += sampleStep)
        for (int x = sampleStep / 2; x < picture.width; x += sampleStep) {
            const float nx = 2.0f * (static_cast<float>(x) + 0.5f) / static_cast<float>(picture.width) - 1.0f;
            const float ny = 2.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(picture.height) - 1.0f;
            const glm::vec4 nearPoint = inverse * glm::vec4(nx, ny, -1.0f, 1.0f);
            const glm::vec4 farPoint = inverse * glm::vec4(nx, ny, 1.0f, 1.0f);
            const Hit hit = castRay(glm::vec3(nearPoint) / nearPoint.w, glm::vec3(farPoint) / farPoint.w);
            if (!hit.ground)
                continue;
            const float grey = picture.brightness(x, y);
            const float sun = glm::dot(hit.normal, towardsSun);
            const bool nearEdge = hit.nearEdge;
            if (nearEdge && hit.normal.y < 0.6f) {
                s.rim.add(grey);
            } else if (!nearEdge && sun < 0.2f && hit.normal.y < 0.9f) {
                s.bankInShade.add(grey);
            } else if (!nearEdge && sun > 0.6f && picture.at(x, y, 1) > picture.at(x, y, 0) &&
                       picture.at(x, y, 1) > picture.at(x, y, 2) && sunReaches(hit)) {
                s.sunlitGrass.add(grey);
            }
        }
    return s;
}

class SkyLightPicture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(testsupport::startRealGame(game, 1, windowWidth, windowHeight), 0); }
    void TearDown() override { testsupport::stopRealGame(); }

    Picture drawAt(float share) {
        testsupport::playFrames(2, frameSeconds);
        EXPECT_TRUE(testsupport::placeSheepOnRoute(game, share, 0.0f));
        testsupport::playFrames(30, frameSeconds);
        return testsupport::drawnWindow(windowWidth, windowHeight);
    }

    Brisvane::HBGameManager game;
};

struct Place {
    float share;        // of the route where the sheep stands
    // Sunlit grass's mean grey at the place, measured with the same textures
    // and a fill that does not rise in shade (the rim then read 24 to 35).
    float sunlitBefore;
};

TEST_F(SkyLightPicture, ShadedSlopesAndTheRimReadAsHillsideInShade) {
    const Place places[] = {{0.08f, 76.0f}, {0.3f, 78.3f}, {0.55f, 67.1f}, {0.8f, 74.3f}};
    int judged = 0;
    for (const Place& place : places) {
        const Picture picture = drawAt(place.share);
        const std::string name = "skylight_" + std::to_string(static_cast<int>(place.share * 100));
        testsupport::writePng(testsupport::screenshotFolder() + "/" + name + ".png", picture);
        const ShadeSurvey s = survey(picture);
        std::cout << name << ": sunlit grass " << s.sunlitGrass.mean() << " (" << s.sunlitGrass.count << "), rim "
                  << s.rim.mean() << " (" << s.rim.count << "), bank in shade " << s.bankInShade.mean() << " ("
                  << s.bankInShade.count << ")" << std::endl;
        if (s.sunlitGrass.count < 200)
            continue;
        EXPECT_LE(s.sunlitGrass.mean(), place.sunlitBefore + allowedSunlitGain) << name;
        for (const Brightness* shaded : {&s.rim, &s.bankInShade}) {
            if (shaded->count < 100)
                continue;
            ++judged;
            EXPECT_GE(shaded->mean(), 0.45f * s.sunlitGrass.mean()) << name;
        }
    }
    EXPECT_GE(judged, 2) << "too few places show the rim or a bank in shade beside sunlit grass";
}

} // namespace
