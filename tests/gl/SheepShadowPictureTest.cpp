// A sheep standing on the course must look as if it stood on it: the real
// game is started, its one sheep set down at rest on the ground of the race's
// route, and the view looked at from a camera of the test's, from the side
// the sun shines from (so the shadow the sun casts falls behind the sheep and
// what is measured is the shade at its feet).
#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <btBulletDynamicsCommon.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "CameraManager.h"
#include "Engine.h"
#include "CourseLayout.h"
#include "HBGameManager.h"
#include "Pixels.h"
#include "RealGame.h"
#include "RenderPasses.h"
#include "RenderScale.h"
#include "RouteStaging.h"
#include "Sheep.h"
#include "TestSupport.h"

namespace {

using testsupport::Picture;

constexpr int windowWidth = 512;
constexpr int windowHeight = 384;
constexpr double frameSeconds = 1.0 / 60.0;
// The sheep's ball reaches this far below its centre: it rests on the ground there.
constexpr float restingHeight = 0.7f;
// The wool ball's width, world units.
constexpr float sheepWidth = 2.0f * Brisvane::CourseLayout::sheepWoolRadius * Brisvane::CourseLayout::sheepScale.x;

class SheepShadowPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(testsupport::startRealGame(game, 1, windowWidth, windowHeight), 0);
        testsupport::playFrames(2, frameSeconds);
        ASSERT_TRUE(testsupport::placeSheepOnRoute(game, 0.3f, 0.0f));
        testsupport::playFrames(2, frameSeconds);
        sheep = game.racers()[0];
        feet = groundBelow(sheep->getPosition());
        // Set down at rest, upright, and drawn without simulating.
        glm::mat4 placement = glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
        placement[3] = glm::vec4(feet + glm::vec3(0.0f, restingHeight, 0.0f), 1.0f);
        sheep->setModelMatrix(placement);
        sheep->body->setLinearVelocity(btVector3(0, 0, 0));
        // From above the sun's side (+z, where the light comes from), looking down at the feet.
        const glm::vec3 eye = feet + glm::vec3(0.0f, 3.5f, 3.5f);
        Brisvane::cameraManager.viewOf(0).viewMatrix = glm::lookAt(eye, feet, glm::vec3(0, 1, 0));
    }
    void TearDown() override {
        Brisvane::cameraManager.setRenderScale(1.0f);
        testsupport::stopRealGame();
    }

    // A ray's nearest hit on anything but the sheep.
    struct PastTheSheep : btCollisionWorld::ClosestRayResultCallback {
        PastTheSheep(const btVector3& from, const btVector3& to, const btCollisionObject* sheep)
            : ClosestRayResultCallback(from, to), sheep(sheep) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return proxy->m_clientObject != sheep && ClosestRayResultCallback::needsCollision(proxy);
        }
        const btCollisionObject* sheep;
    };

    // The ground's surface under `point`, found by a ray from 20 above it straight down.
    glm::vec3 groundBelow(const glm::vec3& point) const {
        const btVector3 from(point.x, point.y + 20.0f, point.z), to(point.x, point.y - 50.0f, point.z);
        PastTheSheep hit(from, to, sheep->body);
        Brisvane::dynamicsWorld->rayTest(from, to, hit);
        EXPECT_TRUE(hit.hasHit()) << "no ground under the sheep";
        const btVector3 p = hit.m_hitPointWorld;
        return {p.x(), p.y(), p.z()};
    }

    Picture drawAt(float scale, const std::string& name) {
        Brisvane::cameraManager.setRenderScale(scale);
        Picture picture = testsupport::drawnWindow(windowWidth, windowHeight);
        testsupport::writePng(testsupport::screenshotFolder() + "/" + name + ".png", picture);
        return picture;
    }

    // Window pixel of a world point in the one view (filling the window).
    glm::vec2 pixelOf(const glm::vec3& world) const {
        const Brisvane::PlayerView& view = Brisvane::cameraManager.viewOf(0);
        const glm::vec4 clip = view.projectionMatrix * view.viewMatrix * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {(ndc.x * 0.5f + 0.5f) * windowWidth, (ndc.y * 0.5f + 0.5f) * windowHeight};
    }

    // The mean brightness of the ground's 5 x 5 pixels around a point on it.
    float groundBrightness(const Picture& picture, const glm::vec3& offset) const {
        const glm::vec3 onGround = groundBelow(feet + offset);
        const glm::vec2 p = pixelOf(onGround);
        float sum = 0.0f;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                sum += picture.brightness(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
        return sum / 25.0f;
    }

    Brisvane::HBGameManager game;
    testsupport::ScopedEnvironmentVariable governed{"HOLLOWBRAKE_RENDER_SCALE", nullptr};
    Brisvane::Sheep* sheep = nullptr;
    glm::vec3 feet{0.0f};
};

TEST_F(SheepShadowPicture, GroundRightAtTheFeetIsDarkerThanASheepWidthAway) {
    const Picture picture = drawAt(1.0f, "sheep_shadow_feet");
    // Just in front of the feet (towards the camera and the sun), and a sheep's
    // width further out in front and to either side.
    const float atFeet = groundBrightness(picture, {0.0f, 0.0f, 0.45f});
    for (const glm::vec3& away : {glm::vec3(0.0f, 0.0f, 0.45f + sheepWidth), glm::vec3(sheepWidth + 0.3f, 0.0f, 0.45f),
                                  glm::vec3(-sheepWidth - 0.3f, 0.0f, 0.45f)}) {
        const float there = groundBrightness(picture, away);
        std::cout << "ground at the feet " << atFeet << ", a sheep-width away " << there << std::endl;
        EXPECT_LT(atFeet, 0.8f * there) << "at the feet " << atFeet << ", at (" << away.x << ", " << away.z
                                         << ") " << there;
    }
}

} // namespace

namespace {

// The view's own pixels (its drawn part, at its render scale).
Picture drawnView() {
    Brisvane::PlayerView& view = Brisvane::cameraManager.viewOf(0);
    const Picture whole = testsupport::readTexture(*view.colourTexture);
    Picture drawn{view.frameBuffer->drawWidth, view.frameBuffer->drawHeight, {}};
    drawn.rgba.resize(static_cast<size_t>(drawn.width) * drawn.height * 4);
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x)
            for (int c = 0; c < 4; ++c)
                drawn.rgba[(static_cast<size_t>(y) * drawn.width + x) * 4 + c] =
                    static_cast<unsigned char>(whole.at(x, y, c));
    return drawn;
}

} // namespace

TEST_F(SheepShadowPicture, ShadowEdgeAtTheLowestScaleHasNoStairSteps) {
    // From the side, the sun's shadow spreading behind the sheep.
    const glm::vec3 shadowMiddle = feet + glm::vec3(0.0f, 0.0f, -0.7f);
    Brisvane::PlayerView& view = Brisvane::cameraManager.viewOf(0);
    view.viewMatrix = glm::lookAt(shadowMiddle + glm::vec3(3.0f, 2.5f, 0.0f), shadowMiddle, glm::vec3(0, 1, 0));
    const float lowest = Brisvane::renderScaleLevels(1).back();
    drawAt(lowest, "sheep_shadow_edge_lowest_scale");
    const Picture with = drawnView();
    // The same view without the sheep (and so without its shadows): the ratio
    // of the two is the shade the sheep casts, free of the ground's texture.
    const glm::mat4 standing = sheep->getModelMatrix();
    sheep->setModelMatrix(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 40.0f)) * standing);
    drawAt(lowest, "sheep_shadow_edge_lowest_scale_without");
    const Picture without = drawnView();
    sheep->setModelMatrix(standing);

    // The sheep itself is left out: the box its ball and legs can cover.
    const glm::mat4 toPixels = glm::translate(glm::mat4(1.0f), glm::vec3(with.width * 0.5f, with.height * 0.5f, 0.0f)) *
                               glm::scale(glm::mat4(1.0f), glm::vec3(with.width * 0.5f, with.height * 0.5f, 1.0f)) *
                               view.projectionMatrix * view.viewMatrix;
    glm::vec2 low(1e9f), high(-1e9f);
    for (float dx : {-0.6f, 0.6f})
        for (float dy : {-0.1f, 1.3f})
            for (float dz : {-0.6f, 0.6f}) {
                const glm::vec4 c = toPixels * glm::vec4(feet + glm::vec3(dx, dy, dz), 1.0f);
                low = glm::min(low, glm::vec2(c) / c.w);
                high = glm::max(high, glm::vec2(c) / c.w);
            }
    const auto onSheep = [&](int x, int y) { return x >= low.x && x <= high.x && y >= low.y && y <= high.y; };
    const auto shade = [&](int x, int y) {
        return with.brightness(x, y) / std::max(without.brightness(x, y), 1.0f);
    };

    // A stair step is the shadow's edge crossing from light to shade within a
    // pixel: the largest change of the shade between neighbouring pixels.
    float steepest = 0.0f, deepest = 1.0f;
    for (int y = 1; y < with.height; ++y)
        for (int x = 1; x < with.width; ++x) {
            if (onSheep(x, y) || onSheep(x - 1, y) || onSheep(x, y - 1))
                continue;
            deepest = std::min(deepest, shade(x, y));
            steepest = std::max({steepest, std::abs(shade(x, y) - shade(x - 1, y)),
                                 std::abs(shade(x, y) - shade(x, y - 1))});
        }
    std::cout << "scale " << lowest << ": the shadow's deepest shade " << deepest
              << ", its steepest step between neighbouring pixels " << steepest << std::endl;
    EXPECT_LT(deepest, 0.6f) << "the sheep casts a shadow";
    EXPECT_LT(steepest, 0.5f * (1.0f - deepest)) << "the shadow's edge crosses less than half its depth in a pixel";
}
