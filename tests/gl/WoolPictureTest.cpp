// The wool and the whites in the running game's frame: a sheep seen close up
// shows a soft fleece (no bands where its slices lie, no legs through it), and
// white things in the sun (the start mat's white squares, the white sheep's
// lit side) are white, not tinted by the light's colour.
#include <cmath>
#include <iostream>
#include <string>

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
#include "Sheep.h"
#include "Transform.h"

namespace {

using testsupport::Picture;

constexpr int windowWidth = 640;
constexpr int windowHeight = 480;
constexpr double frameSeconds = 1.0 / 60.0;

class WoolPicture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(testsupport::startRealGame(game, 1, windowWidth, windowHeight), 0); }
    void TearDown() override { testsupport::stopRealGame(); }

    // The white sheep at rest `share` of the way along the route, seen from
    // `back` world units behind and `up` above its centre (in its own frame),
    // looking at it; drawn without simulating.
    Picture closeUp(float share, float back, float up, float side, const std::string& name) {
        testsupport::playFrames(2, frameSeconds);
        EXPECT_TRUE(testsupport::placeSheepOnRoute(game, share, 0.0f));
        testsupport::playFrames(40, frameSeconds);
        const glm::mat4 M = game.racers[0]->getWorldMatrix();
        centre = glm::vec3(M[3]);
        const glm::vec3 nose = glm::normalize(glm::vec3(M[2].x, 0.0f, M[2].z));
        const glm::vec3 left = glm::normalize(glm::cross(glm::vec3(0, 1, 0), nose));
        eye = centre - back * nose + glm::vec3(0.0f, up, 0.0f) + side * left;
        Brisvane::cameraManager.views[0].viewMatrix = Brisvane::lookAt(eye, centre, glm::vec3(0, 1, 0));
        Brisvane::drawFrame();
        glFinish();
        Picture picture = testsupport::readWindow(windowWidth, windowHeight);
        glfwSwapBuffers(Brisvane::window);
        testsupport::writePng(testsupport::screenshotFolder() + "/" + name + ".png", picture);
        return picture;
    }

    Brisvane::HBGameManager game;
    glm::vec3 centre{0.0f}, eye{0.0f};
};

TEST_F(WoolPicture, Explore) {
    for (int a = 0; a < 8; ++a) {
        const float angle = a * 3.14159265f / 4.0f;
        closeUp(0.3f, 1.1f * std::cos(angle), 0.35f, 1.1f * std::sin(angle), "wool_az" + std::to_string(a));
    }
}

} // namespace
