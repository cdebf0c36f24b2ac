#include <string>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "CameraManager.h"
#include "Engine.h"
#include "GameObject.h"
#include "RenderPasses.h"
#include "RenderScene.h"
#include "ResourceCache.h"
#include "SceneFiles.h"
#include "SkyboxMaterial.h"

using namespace Brisvane;
using namespace testsupport;

namespace {

struct Face {
    const char* file;
    glm::ivec3 colour;
};
// Every face of the test sky has its own colour.
const Face faces[6] = {{"posx.bmp", {255, 0, 0}},   {"negx.bmp", {0, 255, 255}}, {"posy.bmp", {0, 0, 255}},
                       {"negy.bmp", {128, 64, 0}},  {"posz.bmp", {0, 255, 0}},   {"negz.bmp", {255, 255, 0}}};

// The sky reads its files from resources/ under the working directory: the
// tests work in a folder of their own with single-coloured faces.
class SkyScene : public RenderTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RenderTest::SetUp());
        useTestSky([](int face, int, int) { return faces[face].colour; });
        useWindow(160, 120, 1);
    }

    static bool shows(const Picture& picture, const glm::ivec2& p, const glm::ivec3& colour) {
        return std::abs(picture.at(p.x, p.y, 0) - colour.r) <= 2 && std::abs(picture.at(p.x, p.y, 1) - colour.g) <= 2 &&
               std::abs(picture.at(p.x, p.y, 2) - colour.b) <= 2;
    }
};

} // namespace

TEST_F(SkyScene, SkyShowsOnlyWhereNothingWasDrawnAndLaterObjectsCoverIt) {
    addView(cameraAt({0, 0, 5}, {0, 0, 0}), projection());
    // Left: a box drawn before the sky; right: a box drawn after it, farther away.
    addObject(litMaterial("before", boxObj({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}), solidBmp(4, 4, 255, 255, 255)),
              {-1.5f, 0, 0});
    addObject(new SkyboxMaterial());
    addObject(litMaterial("after", boxObj({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}), solidBmp(4, 4, 255, 255, 255)),
              {3.0f, 0, -8.0f});
    renderFrame();
    const Picture picture = viewPicture(0);
    writePng(screenshotFolder() + "/sky-order.png", picture);

    const glm::ivec3 skyAhead = faces[5].colour; // looking along -z
    EXPECT_TRUE(shows(picture, {80, 110}, skyAhead));
    EXPECT_TRUE(shows(picture, {80, 60}, skyAhead));
    // Both boxes are lit white-ish, not sky coloured.
    const glm::ivec2 before = pixelOf(0, {-1.5f, 0, 0.5f});
    const glm::ivec2 after = pixelOf(0, {3.0f, 0, -7.5f});
    EXPECT_GT(picture.brightness(before.x, before.y), 20.0f);
    EXPECT_FALSE(shows(picture, before, skyAhead));
    EXPECT_FALSE(shows(picture, after, skyAhead));
    // Nothing is left of the views' clear colour: the sky fills every empty pixel.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            ASSERT_FALSE(picture.at(x, y, 0) == 51 && picture.at(x, y, 1) == 153 && picture.at(x, y, 2) == 51)
                << "clear colour at " << x << ", " << y;
}

TEST_F(SkyScene, SkyTurnsWithTheCameraButNeverComesNearer) {
    addObject(new SkyboxMaterial());
    addView(cameraAt({0, 0, 0}, {0, 0, -1}), projection());
    renderFrame();
    const Picture home = viewPicture(0);

    // Far away, same direction: the same picture.
    cameraManager.views[0].viewMatrix = cameraAt({400, -30, 900}, {400, -30, 899});
    renderFrame();
    const Picture moved = viewPicture(0);
    EXPECT_EQ(home.rgba, moved.rgba);

    // Turned towards +x, up and down: the faces of those directions.
    const struct {
        glm::vec3 direction;
        glm::ivec3 colour;
    } turns[] = {{{1, 0, 0}, faces[0].colour}, {{-1, 0, 0}, faces[1].colour}, {{0, 0, 1}, faces[4].colour},
                 {{0.01f, 1, 0}, faces[2].colour}, {{0.01f, -1, 0}, faces[3].colour}};
    for (const auto& turn : turns) {
        cameraManager.views[0].viewMatrix = cameraAt({5, 5, 5}, glm::vec3(5, 5, 5) + turn.direction);
        renderFrame();
        EXPECT_TRUE(shows(viewPicture(0), {80, 60}, turn.colour))
            << turn.direction.x << ", " << turn.direction.y << ", " << turn.direction.z;
    }
}

TEST_F(SkyScene, PutsBackDepthAndCullingAndCountsNothing) {
    addObject(new SkyboxMaterial());
    addView(cameraAt({0, 0, 0}, {0, 0, -1}), projection());
    renderFrame();
    EXPECT_EQ(renderedVertices, 0);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    GLint depthFunction = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    EXPECT_EQ(depthFunction, GL_LESS);
}

TEST_F(SkyScene, ABoxModelWithTooFewCornersIsNotDrawn) {
    file("resources/models/skybox.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n");
    modelCache.erase("resources/models/skybox.obj"); // read this file, not the box of the other tests
    addView(cameraAt({0, 0, 0}, {0, 0, -1}), projection());
    addObject(new SkyboxMaterial());
    renderFrame();
    modelCache.erase("resources/models/skybox.obj");
    EXPECT_TRUE(shows(viewPicture(0), {80, 60}, {51, 153, 51})); // the clear colour stays
}
