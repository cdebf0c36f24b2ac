// One frame of the main loop, driven directly on an engine started in a real
// window, opened hidden (unmapped) as the whole-game tests open it.
#include <cstdlib>
#include <string>
#include <vector>

#include <GLFW/glfw3.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "Engine.h"
#include "GameObject.h"
#include "IGameManager.h"

namespace {

// One log shared by the game and the object, so its sequence shows the order of calls across both.
// SetUp empties it before each test.
std::vector<std::string> calls;

class RecordingGame : public Brisvane::IGameManager {
public:
    void init() override { calls.push_back("game init"); }
    void deinit() override { calls.push_back("game deinit"); }
    void update(double) override { calls.push_back("game update"); }
    void draw() override { calls.push_back("game draw"); }
};

class RecordingObject : public Brisvane::GameObject {
public:
    void update(double dt) override {
        calls.push_back("object update");
        lastDt = dt;
    }
    double lastDt = 0.0;
};

RecordingGame game;
RecordingObject* object = nullptr;

class EngineFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Brisvane::gameManager = &game;
        Brisvane::windowHidden = true;
        const char* argv[] = {"hollowbrake", "320", "240"};
        ASSERT_EQ(Brisvane::init(3, argv), 0);
        object = new RecordingObject();
        Brisvane::addGameObject(object);
    }
    static void TearDownTestSuite() {
        Brisvane::deinit();
        Brisvane::gameManager = nullptr;
        Brisvane::windowHidden = false;
    }
    void SetUp() override {
        ASSERT_NE(Brisvane::window, nullptr);
        calls.clear();
    }

    // A free-falling sphere in the engine's world; its height shows whether the world was stepped.
    struct FallingBody {
        // The body keeps pointers to the shape and the motion state, so both are declared before
        // it and destroyed after it. The destructor takes the body out of the world before any of
        // the three goes away.
        btSphereShape shape{0.5f};
        btDefaultMotionState motion;
        btRigidBody body{1.0f, &motion, &shape, btVector3(0, 0, 0)};
        FallingBody() { Brisvane::dynamicsWorld->addRigidBody(&body); }
        ~FallingBody() { Brisvane::dynamicsWorld->removeRigidBody(&body); }
        float height() const { return body.getWorldTransform().getOrigin().y(); }
    };
};

TEST_F(EngineFrame, ShortFrameSimulatesThenUpdatesGameThenObjectsThenDraws) {
    FallingBody falling;
    Brisvane::runFrame(0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"game update", "object update", "game draw"}));
    EXPECT_LT(falling.height(), 0.0f) << "the world was not stepped";
    EXPECT_DOUBLE_EQ(object->lastDt, 0.1);
    EXPECT_DOUBLE_EQ(Brisvane::fps, 10.0);
}

TEST_F(EngineFrame, FrameOfQuarterSecondOrMoreIsDrawnButNotSimulated) {
    FallingBody falling;
    // 0.25 is the limit itself and must already count as too long. The height stays exactly zero
    // because the world takes no step, not even a shortened one.
    for (double dt : {0.25, 1.5}) {
        calls.clear();
        Brisvane::runFrame(dt);
        EXPECT_EQ(calls, std::vector<std::string>{"game draw"}) << dt;
        EXPECT_EQ(falling.height(), 0.0f) << dt;
    }
    // The rate follows the last frame, about 0.67 per second, so it is measured even when the
    // simulation is skipped.
    EXPECT_DOUBLE_EQ(Brisvane::fps, 1.0 / 1.5);
}

// The window opened hidden is never mapped (so it never takes the display's
// keyboard focus), yet the loop draws it as a shown one: unlike a window that
// was shown and then unmapped, it is not taken for one that shows nothing.
TEST_F(EngineFrame, HiddenWindowStaysUnmappedAndTheLoopDrawsIt) {
    EXPECT_EQ(glfwGetWindowAttrib(Brisvane::window, GLFW_VISIBLE), GLFW_FALSE);
    FallingBody falling;
    const double previous = glfwGetTime() - 0.05;
    Brisvane::runLoopFrame(previous);
    EXPECT_EQ(calls, (std::vector<std::string>{"game update", "object update", "game draw"}));
    EXPECT_LT(falling.height(), 0.0f) << "the world was not stepped";
    EXPECT_EQ(glfwGetWindowAttrib(Brisvane::window, GLFW_VISIBLE), GLFW_FALSE);
}

TEST_F(EngineFrame, VertexCounterStartsAtZeroEachFrame) {
    // A leftover value that only a reset inside runFrame can turn into zero.
    Brisvane::renderedVertices = 12345;
    Brisvane::runFrame(0.02);
    EXPECT_EQ(Brisvane::renderedVertices, 0) << "nothing in this scene draws vertices";
}

TEST_F(EngineFrame, WithoutGameManagerObjectsStillUpdate) {
    Brisvane::gameManager = nullptr;
    Brisvane::runFrame(0.02);
    // Put back straight after the frame, because the other tests expect the shared game to be
    // called.
    Brisvane::gameManager = &game;
    EXPECT_EQ(calls, std::vector<std::string>{"object update"});
}

} // namespace
