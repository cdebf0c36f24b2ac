// Once the race runs, a frame allocates nothing on the heap: every list the
// frame fills keeps its storage from one frame to the next. Counted with a
// replaced global operator new around frames of the real game with running
// sheep raising dust, after enough frames for every buffer to reach its size:
// as the governor chooses the render scale, and pinned at full scale and at
// the lowest (where the wool's light is shared by the views).
#include <string>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "Engine.h"
#include "HBGameManager.h"
#include "HeapAllocationCounter.h"
#include "RealGame.h"
#include "Sheep.h"
#include "TestSupport.h"

namespace {

struct FrameCase {
    int players;
    const char* pinnedScale; // HOLLOWBRAKE_RENDER_SCALE, or null: governed
};

class FrameAllocations : public ::testing::TestWithParam<FrameCase> {
protected:
    void SetUp() override {
        ASSERT_EQ(testsupport::startRealGame(game, GetParam().players, 320, 240), 0);
    }
    void TearDown() override { testsupport::stopRealGame(); }

    // Frames at a fixed step with every sheep pushed down the slope, fast
    // enough to raise dust.
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            for (Brisvane::Sheep* sheep : game.racers()) {
                sheep->body->activate(true);
                sheep->body->setLinearVelocity(btVector3(0.0f, -1.0f, -12.0f));
            }
            Brisvane::runFrame(1.0 / 60.0);
            glfwSwapBuffers(Brisvane::window);
            glfwPollEvents();
        }
    }

    testsupport::ScopedEnvironmentVariable scale{"HOLLOWBRAKE_RENDER_SCALE", GetParam().pinnedScale};
    Brisvane::HBGameManager game;
};

TEST_P(FrameAllocations, NoneOnceTheRaceRuns) {
    run(60);
    glFinish();
    testsupport::HeapAllocationCounter allocations;
    run(60);
    glFinish();
    EXPECT_EQ(allocations.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Players, FrameAllocations,
                         ::testing::Values(FrameCase{1, nullptr}, FrameCase{4, nullptr}, FrameCase{1, "1"},
                                           FrameCase{1, "0.5"}, FrameCase{4, "0.25"}),
                         [](const auto& info) {
                             std::string scale = info.param.pinnedScale ? info.param.pinnedScale : "Governed";
                             for (char& c : scale)
                                 c = c == '.' ? '_' : c;
                             return std::to_string(info.param.players) + "PlayersAtScale" + scale;
                         });

} // namespace
