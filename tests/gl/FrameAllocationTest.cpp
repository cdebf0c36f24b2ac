// Once the race runs, a frame allocates nothing on the heap: every list the
// frame fills keeps its storage from one frame to the next. Counted with a
// replaced global operator new around frames of the real game with running
// sheep raising dust, after enough frames for every buffer to reach its size.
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

namespace {

class FrameAllocations : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_EQ(testsupport::startRealGame(game, GetParam(), 320, 240), 0);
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

INSTANTIATE_TEST_SUITE_P(Players, FrameAllocations, ::testing::Values(1, 4),
                         [](const auto& info) { return std::to_string(info.param) + "Players"; });

} // namespace
