// A sheep built in a small physics world of its own, with its views and GL resources.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "CameraManager.h"
#include "Engine.h"
#include "FollowerCamera.h"
#include "GlTestContext.h"
#include "HBGameManager.h"
#include "LaunchSettings.h"
#include "Leg.h"
#include "Material.h"
#include "Material3D.h"
#include "PhysicsWorld.h"
#include "PlayerInput.h"
#include "ScriptedInput.h"
#include "Sheep.h"
#include "Transform.h"

using namespace Brisvane;
using testsupport::GlTest;

namespace {

// The engine's physics world and view list, set up for a test and taken down after it.
class SheepWorld : public GlTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GlTest::SetUp());
        savedSettings = launchSettings;
        launchSettings.width = 160;
        launchSettings.height = 120;
        launchSettings.playerCount = 2;
        world = std::make_unique<testsupport::PhysicsWorld>();
        ready = true;
    }
    void TearDown() override {
        if (ready) {
            for (Sheep* each : sheep)
                delete each; // with its body and legs
            for (GameObject* object : gameObjects)
                delete object;
            gameObjects.clear();
            world.reset();
            cameraManager.releaseViews();
            gameManager = nullptr;
            launchSettings = savedSettings;
        }
        GlTest::TearDown();
    }
    Sheep* addSheep(int player, const glm::vec3& at) {
        const int* keys = playerKeys[player];
        sheep.push_back(new Sheep(keys[0], keys[1], keys[2], keys[3], player, 0.5f, 0.5f, 0.5f,
                                  translate(glm::mat4(1.0f), at.x, at.y, at.z)));
        return sheep.back();
    }

    // One sheep for each of four players, 4 apart along x.
    void addSheepForEveryPlayer() {
        launchSettings.playerCount = 4;
        for (int player = 0; player < 4; ++player)
            addSheep(player, {4.0f * player, 2, 0});
    }

    // Every sheep, at rest and with or without the duck, reads its player's
    // input once for pushSeconds.
    void pushEverySheep(bool bonus) {
        for (Sheep* s : sheep) {
            s->hasBonus = bonus;
            s->body->setLinearVelocity(btVector3(0, 0, 0));
            s->applyControls(pushSeconds);
        }
    }

    // Checks that only `player`'s sheep moved, and by `push` (forward, left)
    // at full strength along its camera's directions: 850 per second of input
    // on a 100 kg body, a quarter more with the duck. Returns the velocity
    // change expected of that sheep.
    glm::vec3 expectOnlyPushed(int player, bool bonus, const glm::vec2& push) {
        const float speedChange = SheepTuning::pushStrength / SheepTuning::mass * pushSeconds; // 0.85
        glm::vec3 expected(0.0f);
        for (Sheep* s : sheep) {
            const btVector3 v = s->body->getLinearVelocity();
            if (s->playerIndex != player) {
                EXPECT_EQ(v, btVector3(0, 0, 0)) << "sheep " << s->playerIndex << " moved";
                continue;
            }
            const PushDirections d = pushDirections(s->followCamera->getPosition(), s->getPosition());
            const float strength = speedChange * (bonus ? SheepTuning::bonusStrength : 1.0f);
            expected = (d.forward * push.x + d.side * push.y) * strength;
            EXPECT_NEAR(v.x(), expected.x, 1e-5f);
            EXPECT_NEAR(v.y(), 0.0f, 1e-6f);
            EXPECT_NEAR(v.z(), expected.z, 1e-5f);
        }
        return expected;
    }

    static constexpr float pushSeconds = 0.1f;

    std::unique_ptr<testsupport::PhysicsWorld> world;
    std::vector<Sheep*> sheep;
    LaunchSettings savedSettings;
    bool ready = false;
};

} // namespace

TEST_F(SheepWorld, EachSheepBringsTheCameraOfItsOwnView) {
    Sheep* first = addSheep(0, {0, 2, 0});
    Sheep* second = addSheep(1, {3, 2, 0});
    ASSERT_EQ(cameraManager.views.size(), 2u);
    EXPECT_EQ(cameraManager.views[0].camera, first->followCamera);
    EXPECT_EQ(cameraManager.views[1].camera, second->followCamera);
    EXPECT_EQ(first->followCamera->target, first);
    EXPECT_EQ(gameObjects, (std::vector<GameObject*>{first->followCamera, second->followCamera}))
        << "the cameras are top-level objects, the sheep are not added by themselves";
}

TEST_F(SheepWorld, BodyIsAHeavyNearlyFrictionlessBallThatNeverSleeps) {
    Sheep* s = addSheep(0, {1, 2, 3});
    btRigidBody* body = s->body;
    EXPECT_FLOAT_EQ(body->getInvMass(), 1.0f / SheepTuning::mass);
    EXPECT_FLOAT_EQ(body->getGravity().y(), SheepTuning::gravity);
    EXPECT_FLOAT_EQ(body->getFriction(), SheepTuning::friction);
    EXPECT_FLOAT_EQ(body->getLinearDamping(), SheepTuning::linearDamping);
    EXPECT_FLOAT_EQ(body->getAngularDamping(), SheepTuning::angularDamping);
    EXPECT_EQ(body->getActivationState(), DISABLE_DEACTIVATION);
    ASSERT_EQ(body->getCollisionShape()->getShapeType(), SPHERE_SHAPE_PROXYTYPE);
    EXPECT_FLOAT_EQ(static_cast<btSphereShape*>(body->getCollisionShape())->getRadius(), 0.7f);
    EXPECT_EQ(body->getWorldTransform().getOrigin(), btVector3(1, 2, 3));
    EXPECT_EQ(s->getPosition(), glm::vec3(1, 2, 3)) << "shown at its placement before the first step";
    EXPECT_EQ(s->getModelMatrix()[0], glm::vec4(0.5f, 0, 0, 0)) << "and at its scale";
    EXPECT_EQ(s->getModelMatrix()[1], glm::vec4(0, 0.5f, 0, 0));
    EXPECT_NE(dynamic_cast<Material3D*>(s->getMaterial()), nullptr) << "the wool";
}

TEST_F(SheepWorld, BodyAndFourSwingingLegsAreChildren) {
    Sheep* s = addSheep(0, {0, 2, 0});
    const std::vector<GameObject*> expected = {s->bodyObject, s->legs[0], s->legs[1], s->legs[2], s->legs[3]};
    EXPECT_EQ(s->getChildren(), expected);
    EXPECT_EQ(s->bodyObject->getModelMatrix(), glm::mat4(1.0f));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(glm::vec3(s->legs[i]->getModelMatrix()[3]), SheepTuning::legMounts[i].hip) << i;
        EXPECT_EQ(s->legs[i]->swingAxis, SheepTuning::legMounts[i].axis) << i;
        EXPECT_EQ(s->legs[i]->swingAxis, glm::vec3(i < 2 ? -1.0f : 1.0f, 0, 0)) << "front and back swing against each other";
        EXPECT_EQ(s->legs[i]->getParent(), s);
    }
}

// A sheep knocked onto its side rights itself without swinging over onto its
// back, also in the long frames of a slow machine (the physics steps a tenth
// of each frame, the sheep applies its torque once a frame).
TEST_F(SheepWorld, RightsItselfWithoutFlippingOverAtAnyFrameLength) {
    btStaticPlaneShape floorShape(btVector3(0, 1, 0), 0.0f);
    btRigidBody floor(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &floorShape));
    dynamicsWorld->addRigidBody(&floor, 1, 1);
    float x = 0.0f;
    for (const double dt : {1.0 / 60.0, 0.1, 0.2}) {
        SCOPED_TRACE(dt);
        x += 5.0f; // a sheep of its own for each frame length
        Sheep* s = addSheep(0, {x, 0.7f, 0});
        // On its side: its up axis along +x.
        btTransform onItsSide(btQuaternion(btVector3(0, 0, 1), -SIMD_HALF_PI), btVector3(x, 0.7f, 0));
        s->body->setWorldTransform(onItsSide);
        float lowestUp = 1.0f;
        for (double t = 0.0; t < 4.0; t += dt) {
            dynamicsWorld->stepSimulation(static_cast<btScalar>(dt), 10, static_cast<btScalar>(dt / 10.0));
            s->keepUpright(static_cast<float>(dt));
            lowestUp = std::min(lowestUp, glm::normalize(glm::vec3(s->getModelMatrix()[1])).y);
        }
        EXPECT_GT(lowestUp, -0.05f) << "swung over onto its back";
        EXPECT_GT(glm::normalize(glm::vec3(s->getModelMatrix()[1])).y, 0.95f) << "upright again";
        s->body->setLinearVelocity(btVector3(0, 0, 0));
    }
    dynamicsWorld->removeRigidBody(&floor);
}

TEST_F(SheepWorld, LegsSwingWithTheSheepsSpeed) {
    Sheep* s = addSheep(0, {0, 2, 0});
    s->body->setLinearVelocity(btVector3(0, 0, 0.4f));
    s->legs[0]->update(0.01);
    EXPECT_EQ(s->legs[0]->rotationSpeed, 0.0f);
    s->body->setLinearVelocity(btVector3(6, 0, 8));
    s->legs[0]->update(0.01);
    EXPECT_EQ(s->legs[0]->rotationSpeed, 450.0f);
}

TEST_F(SheepWorld, TakingTheBonusTurnsTheSheepIntoItOnce) {
    RaceBonus bonus;
    GameObject* duck = new GameObject();
    duck->translate(5.0f, 2.0f, 0.0f);
    gameObjects.push_back(duck);
    bonus.bonusObject = duck;
    bonus.bonusMaterial.reset(createShadowMappedMaterial("resources/models/duck.obj", "resources/texures/duck.bmp"));
    Material* duckLook = bonus.bonusMaterial.get();
    Sheep* far = addSheep(0, {2.9f, 2, 0});
    Sheep* near = addSheep(1, {3.1f, 2, 0});
    far->raceBonus = &bonus;
    near->raceBonus = &bonus;

    far->checkBonus();
    EXPECT_FALSE(far->hasBonus) << "2.1 away is out of reach";
    near->checkBonus();
    EXPECT_TRUE(near->hasBonus);
    EXPECT_FALSE(duck->visible);
    EXPECT_EQ(near->getMaterial(), duckLook);
    EXPECT_EQ(bonus.bonusMaterial, nullptr) << "handed over, not shared";
    EXPECT_FALSE(near->bodyObject->visible);
    for (Leg* leg : near->legs)
        EXPECT_FALSE(leg->visible);

    // Nobody else can take it any more, even standing right on it.
    far->body->getWorldTransform().setOrigin(btVector3(5, 2, 0));
    far->setPosition(5.0f, 2.0f, 0.0f);
    far->checkBonus();
    EXPECT_FALSE(far->hasBonus);
    EXPECT_TRUE(far->bodyObject->visible);
}

// Player input given through the same source as the window's keys: each
// player's keys and joystick push that player's sheep only, along its camera's
// flattened line of sight (forward/back) or to its left (left/right), with
// 850 per second of input on a 100 kg body, a quarter more with the bonus.
TEST_F(SheepWorld, EachPlayersKeysAndJoystickPushOnlyTheirOwnSheep) {
    testsupport::ScriptedInput input;
    addSheepForEveryPlayer();

    struct Press {
        const char* name;
        int forward, side;       // keys held
        int axisCount;           // the player's joystick, 0 = none
        std::array<float, 4> axes;
        glm::vec2 push;          // expected (forward, left) input
    };
    const Press presses[] = {
        {"forward", 1, 0, 0, {}, {1, 0}},
        {"back", -1, 0, 0, {}, {-1, 0}},
        {"left", 0, 1, 0, {}, {0, 1}},
        {"right", 0, -1, 0, {}, {0, -1}},
        // Out of the dead zone of 0.2: (0.5 - 0.2) / 0.8 = 0.375, (0.6 - 0.2) / 0.8 = 0.5, (0.88 - 0.2) / 0.8 = 0.85.
        {"joystick steers, keys push forward", 1, 1, 2, {0.5f, 0, 0, 0}, {1, -0.375f}},
        {"joystick does both", -1, 0, 3, {-0.6f, 0, -0.88f, 0}, {0.85f, 0.5f}},
    };
    for (const Press& press : presses) {
        for (int player = 0; player < 4; ++player) {
            SCOPED_TRACE(std::string(press.name) + ", player " + std::to_string(player));
            for (int bonus = 0; bonus < 2; ++bonus) {
                SCOPED_TRACE("bonus " + std::to_string(bonus));
                input.releaseAll();
                input.setPlayerKeys(player, press.forward, press.side);
                input.setJoystick(player, press.axisCount, press.axes);
                pushEverySheep(bonus == 1);
                input.setJoystick(player, 0, {});
                const glm::vec3 expected = expectOnlyPushed(player, bonus == 1, press.push);
                EXPECT_GT(glm::length(expected), 0.8f);
            }
        }
    }
}

namespace {

// What a player's joystick reports in one frame of a pad table.
struct PadReport {
    enum Kind { unplugged, gamepad, joystick } kind = unplugged;
    GLFWgamepadstate state{};      // a gamepad's
    int axisCount = 0;             // a joystick's raw axes
    std::array<float, 4> axes{};
};

// An Xbox-style pad nobody touches: its sticks never rest exactly at 0.
PadReport padAtRest() {
    PadReport pad{PadReport::gamepad, testsupport::gamepadAtRest()};
    pad.state.axes[GLFW_GAMEPAD_AXIS_LEFT_X] = 0.08f;
    pad.state.axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = -0.12f;
    pad.state.axes[GLFW_GAMEPAD_AXIS_RIGHT_X] = -0.1f;
    return pad;
}

// The pad at rest but for `axis` at `value`.
PadReport padWith(int axis, float value) {
    PadReport pad = padAtRest();
    pad.state.axes[axis] = value;
    return pad;
}
PadReport padWith(int axis, float value, int otherAxis, float otherValue) {
    PadReport pad = padWith(axis, value);
    pad.state.axes[otherAxis] = otherValue;
    return pad;
}
PadReport padPressing(int button) {
    PadReport pad = padAtRest();
    pad.state.buttons[button] = GLFW_PRESS;
    return pad;
}

// A joystick without a gamepad mapping, as GLFW reports an Xbox-style pad
// it has no mapping for: axis 2 is the left trigger, resting at -1.
PadReport unknownJoystick(float axis0, float axis2) {
    return {PadReport::joystick, {}, 4, {axis0, 0.0f, axis2, 0.0f}};
}

void report(testsupport::ScriptedInput& input, int joystick, const PadReport& pad) {
    input.setJoystick(joystick, pad.kind == PadReport::unplugged ? 0 : pad.axisCount, pad.axes);
    if (pad.kind == PadReport::gamepad)
        input.setGamepad(joystick, pad.state);
}

} // namespace

// Pads through the same source as GLFW's, frame after frame of one player's
// pad and keys: each frame's push is the velocity change of that player's
// real sheep (no other sheep moves), along its camera's directions as with
// keys, 850 per second at full strength, a quarter more with the duck. A
// pad's control out of its dead zone takes its direction from the keys; a
// pad at rest, or unplugged, leaves both to the keys.
TEST_F(SheepWorld, PadsPushLikeTheKeysAndLeaveThemWhatTheyDoNotTouch) {
    testsupport::ScriptedInput input;
    addSheepForEveryPlayer();

    struct Frame {
        int forward, side; // keys held
        PadReport pad;
        glm::vec2 push;    // expected (forward, left) input
    };
    struct Row {
        const char* name;
        std::vector<Frame> frames; // a fresh start: no pad before the first
    };
    const PadReport none;
    const PadReport rest = padAtRest();
    constexpr int leftX = GLFW_GAMEPAD_AXIS_LEFT_X, leftY = GLFW_GAMEPAD_AXIS_LEFT_Y;
    constexpr int leftTrigger = GLFW_GAMEPAD_AXIS_LEFT_TRIGGER, rightTrigger = GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER;
    const Row rows[] = {
        {"a pad at rest pushes nothing, the keys still push",
         {{0, 0, rest, {0, 0}}, {1, 1, rest, {1, 1}}, {-1, -1, rest, {-1, -1}}}},
        {"right trigger full: full forward", {{0, 0, rest, {0, 0}}, {0, 0, padWith(rightTrigger, 1), {1, 0}}}},
        {"left trigger full: full back", {{0, 0, rest, {0, 0}}, {0, 0, padWith(leftTrigger, 1), {-1, 0}}}},
        {"both triggers full: none, whatever the keys",
         {{0, 0, rest, {0, 0}}, {0, 0, padWith(leftTrigger, 1, rightTrigger, 1), {0, 0}},
          {1, 0, padWith(leftTrigger, 1, rightTrigger, 1), {0, 0}}}},
        {"left stick up, down, left, right: the key push at the end of its travel",
         {{0, 0, padWith(leftY, -1), {1, 0}}, {0, 0, padWith(leftY, 1), {-1, 0}},
          {0, 0, padWith(leftX, -1), {0, 1}}, {0, 0, padWith(leftX, 1), {0, -1}}}},
        {"stick inside its dead zone: no push, the keys push",
         {{0, 0, padWith(leftX, 0.19f, leftY, -0.19f), {0, 0}}, {1, -1, padWith(leftX, 0.19f, leftY, -0.19f), {1, -1}}}},
        // (0.6 - 0.2) / 0.8 = 0.5.
        {"stick out of its dead zone: its push, not the keys'",
         {{0, 1, padWith(leftX, 0.6f), {0, -0.5f}}, {-1, 0, padWith(leftY, -0.6f), {0.5f, 0}}}},
        {"d-pad left and right", {{0, 0, padPressing(GLFW_GAMEPAD_BUTTON_DPAD_LEFT), {0, 1}},
                                  {0, 0, padPressing(GLFW_GAMEPAD_BUTTON_DPAD_RIGHT), {0, -1}}}},
        {"unknown joystick, its trigger resting at -1: no push until squeezed",
         {{0, 0, unknownJoystick(0.05f, -1), {0, 0}}, {1, 1, unknownJoystick(0.05f, -1), {1, 1}},
          {0, 0, unknownJoystick(0.05f, 1), {-1, 0}}, {0, 0, unknownJoystick(-1, -1), {0, 1}}}},
        // A quarter of the right trigger's travel: (0.25 - 0.1) / 0.9.
        {"pad unplugged mid-race: the keys again",
         {{1, -1, padWith(leftX, -1), {1, 1}}, {1, -1, padWith(leftX, -1, rightTrigger, -0.5f), {0.15f / 0.9f, 1}},
          {1, -1, none, {1, -1}}}},
        {"pad plugged in mid-race: the keys until it is touched",
         {{1, 1, none, {1, 1}}, {1, 1, rest, {1, 1}}, {1, 1, padWith(leftX, 1), {1, -1}}}},
    };

    for (const Row& row : rows) {
        for (int player = 0; player < 4; ++player) {
            for (int bonus = 0; bonus < 2; ++bonus) {
                // A frame without any pad: each sheep forgets what it knew of one.
                input.releaseAll();
                for (int joystick = 0; joystick < 4; ++joystick)
                    report(input, joystick, none);
                for (Sheep* s : sheep)
                    s->applyControls(pushSeconds);
                for (size_t f = 0; f < row.frames.size(); ++f) {
                    const Frame& frame = row.frames[f];
                    SCOPED_TRACE(std::string(row.name) + ", frame " + std::to_string(f + 1) + ", player " +
                                 std::to_string(player) + ", duck " + std::to_string(bonus));
                    input.setPlayerKeys(player, frame.forward, frame.side);
                    report(input, player, frame.pad);
                    pushEverySheep(bonus == 1);
                    expectOnlyPushed(player, bonus == 1, frame.push);
                }
                for (Sheep* s : sheep)
                    s->body->setLinearVelocity(btVector3(0, 0, 0));
            }
        }
    }
}
