// A shader program that does not build leaves out what it draws, and only
// that: the real race is started with one program's fragment file emptied, and
// its picture is compared with the race's picture with every program working.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "Engine.h"
#include "GameProcess.h"
#include "HBGameManager.h"
#include "Pixels.h"
#include "RealGame.h"
#include "ResourceCache.h"
#include "RouteStaging.h"
#include "TestSupport.h"

namespace {

using testsupport::Picture;

constexpr int windowWidth = 256;
constexpr int windowHeight = 192;

// What a race drew: its picture, what it said on standard error, and how many
// vertices a segment of the physics' debug drawing added (the game itself
// never draws the physics, so the segment is drawn here, after the frame).
struct RaceShot {
    Picture picture;
    std::string errors;
    int debugVertices = 0;
};

// The race at its start, or with the sheep running (raising dust), started in
// the working directory. The wool's volumes and the dust come from rand: each
// race starts it alike.
RaceShot raceShot(bool running) {
    std::srand(1);
    Brisvane::HBGameManager game;
    RaceShot shot;
    testsupport::CapturedStream out(testsupport::CapturedStream::out);
    testsupport::CapturedStream err(testsupport::CapturedStream::err);
    const int started = testsupport::startRealGame(game, 1, windowWidth, windowHeight);
    testsupport::playFrames(2, 1.0 / 60.0);
    if (running) {
        EXPECT_TRUE(testsupport::placeSheepOnRoute(game, 0.45f, 12.0f));
        testsupport::playFrames(20, 1.0 / 60.0);
    }
    // The race display's clock reads the GLFW timer: every race's last frame
    // reads it at zero.
    glfwSetTime(0.0);
    testsupport::playFrames(1, 1.0 / 60.0);
    Brisvane::drawFrame();
    glFinish();
    shot.picture = testsupport::readWindow(windowWidth, windowHeight);
    const int before = Brisvane::renderedVertices;
    Brisvane::dynamicsWorld->getDebugDrawer()->drawLine(btVector3(0, 0, 0), btVector3(1, 1, 1), btVector3(1, 1, 1));
    shot.debugVertices = Brisvane::renderedVertices - before;
    const GLenum error = glGetError();
    testsupport::stopRealGame();
    shot.errors = err.text();
    out.text();
    EXPECT_EQ(started, 0);
    EXPECT_EQ(error, static_cast<GLenum>(GL_NO_ERROR));
    return shot;
}

const RaceShot& workingRace(bool running) {
    static std::map<bool, RaceShot> shots;
    if (shots.count(running) == 0) {
        shots[running] = raceShot(running);
        EXPECT_EQ(shots[running].errors, "");
        testsupport::writePng(testsupport::screenshotFolder() + "/broken_none" + (running ? "_running" : "") + ".png",
                              shots[running].picture);
    }
    return shots[running];
}

// The race with resources/shaders/`file` emptied.
RaceShot raceWithout(const std::string& file, bool running) {
    testsupport::TempDir folder;
    testsupport::linkResourcesExcept(folder, "shaders/" + file);
    std::ofstream(folder.file("resources/shaders/" + file));
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    RaceShot shot = raceShot(running);
    std::filesystem::current_path(previous);
    testsupport::writePng(testsupport::screenshotFolder() + "/broken_" + file + ".png", shot.picture);
    return shot;
}

bool samePixel(const Picture& a, const Picture& b, int x, int y) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(a.at(x, y, c) - b.at(x, y, c)) > 2)
            return false;
    return true;
}

// The colour a view is cleared to, which shows where nothing is drawn.
bool isClearColour(const Picture& picture, int x, int y) {
    const int clear[3] = {51, 153, 51};
    for (int c = 0; c < 3; ++c)
        if (std::abs(picture.at(x, y, c) - clear[c]) > 2)
            return false;
    return true;
}

struct BrokenProgram {
    const char* stem;
    bool running;       // drawn with the sheep running: the dust shows only then
    bool drawsTheRace;  // false: nothing of the race's picture is its
};

class BrokenProgramPicture : public ::testing::TestWithParam<BrokenProgram> {
protected:
    void SetUp() override { ASSERT_TRUE(Brisvane::shaderCache.empty()); }
};

TEST_P(BrokenProgramPicture, LeavesOutOnlyWhatItDraws) {
    const BrokenProgram& program = GetParam();
    const RaceShot& working = workingRace(program.running);
    const std::string file = std::string(program.stem) + ".fragmentshader";
    const RaceShot broken = raceWithout(file, program.running);

    EXPECT_EQ(broken.errors.rfind("Shader resources/shaders/" + file + " failed to compile", 0), 0u)
        << broken.errors;
    const Picture& picture = broken.picture;
    int differing = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            differing += samePixel(working.picture, picture, x, y) ? 0 : 1;
    std::cout << file << ": " << differing << " of " << picture.width * picture.height << " pixels differ\n";
    if (program.drawsTheRace)
        EXPECT_GT(differing, 0) << "what the program draws is still there";
    else
        EXPECT_EQ(differing, 0) << "the picture changed";
    EXPECT_GT(picture.width * picture.height - differing, picture.width * picture.height / 20) << "little is left";
    // Only the physics' debug drawing uses the wire-frame program.
    EXPECT_GT(working.debugVertices, 0);
    EXPECT_EQ(broken.debugVertices, program.stem == std::string("Wireframe") ? 0 : working.debugVertices);
}

INSTANTIATE_TEST_SUITE_P(GameShaders, BrokenProgramPicture,
                         ::testing::Values(BrokenProgram{"DepthRTT", false, true},
                                           BrokenProgram{"ShadowMapping", false, true},
                                           BrokenProgram{"Passthrough", false, true},
                                           BrokenProgram{"VolumeRendering", false, true},
                                           BrokenProgram{"VolumeLightRendering", false, true},
                                           BrokenProgram{"Skybox", false, true},
                                           BrokenProgram{"Particle", true, true},
                                           BrokenProgram{"Screen", false, true},
                                           BrokenProgram{"Wireframe", false, false}),
                         [](const auto& info) { return std::string(info.param.stem); });

// Without the sky box's program the sky is left out and the view's clear
// colour shows there; the ground, the course and the sheep are as they were.
// The race display's translucent boxes in the top quarter show the clear
// colour through them, so that quarter is not held to it.
TEST(BrokenSkyProgram, LeavesTheGroundAndTheSheep) {
    ASSERT_TRUE(Brisvane::shaderCache.empty());
    const Picture& working = workingRace(false).picture;
    const Picture broken = raceWithout("Skybox.fragmentshader", false).picture;
    int kept = 0, cleared = 0;
    for (int y = 0; y < broken.height; ++y) {
        for (int x = 0; x < broken.width; ++x) {
            if (samePixel(working, broken, x, y))
                ++kept;
            else if (isClearColour(broken, x, y) || y >= broken.height * 3 / 4)
                ++cleared;
            else
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") changed but is not the clear colour";
            if (HasFailure())
                return;
        }
    }
    EXPECT_GT(cleared, 0) << "the sky is still drawn";
    EXPECT_GT(kept, broken.width * broken.height / 3) << "the ground and the sheep are gone too";
    // The sheep stands in the middle of the view, on the ground.
    EXPECT_TRUE(samePixel(working, broken, windowWidth / 2, windowHeight / 2));
    EXPECT_TRUE(samePixel(working, broken, windowWidth / 2, windowHeight / 10));
}

} // namespace
