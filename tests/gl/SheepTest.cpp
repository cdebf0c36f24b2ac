// A sheep built in a small physics world of its own, with its views and GL resources.
#include <algorithm>
#include <memory>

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
#include "Sheep.h"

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
            for (Sheep* each : sheep) {
                std::vector<GameObject*> children = each->getChildren();
                delete each;
                for (GameObject* child : children)
                    delete child;
            }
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
    EXPECT_FLOAT_EQ(body->getInvMass(), 0.01f);
    EXPECT_FLOAT_EQ(body->getGravity().y(), -19.0f);
    EXPECT_FLOAT_EQ(body->getFriction(), 0.01f);
    EXPECT_FLOAT_EQ(body->getLinearDamping(), 0.5f);
    EXPECT_FLOAT_EQ(body->getAngularDamping(), 0.9f);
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
    const glm::vec3 hips[4] = {{0.19f, 0, 0.317f}, {-0.19f, 0, 0.317f}, {0.19f, 0, -0.317f}, {-0.19f, 0, -0.317f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(glm::vec3(s->legs[i]->getModelMatrix()[3]), hips[i]) << i;
        EXPECT_EQ(s->legs[i]->swingAxis, glm::vec3(i < 2 ? -1.0f : 1.0f, 0, 0)) << i;
        EXPECT_EQ(s->legs[i]->getParent(), s);
    }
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
    HBGameManager game;
    gameManager = &game;
    GameObject* duck = new GameObject();
    duck->translate(5.0f, 2.0f, 0.0f);
    gameObjects.push_back(duck);
    game.bonusObject = duck;
    game.bonusMaterial = new Material("resources/models/duck.obj", "resources/texures/duck.bmp",
                                      "resources/shaders/ShadowMapping.vertexshader",
                                      "resources/shaders/ShadowMapping.fragmentshader");
    Material* duckLook = game.bonusMaterial;
    Sheep* far = addSheep(0, {2.9f, 2, 0});
    Sheep* near = addSheep(1, {3.1f, 2, 0});

    far->checkBonus();
    EXPECT_FALSE(far->hasBonus) << "2.1 away is out of reach";
    near->checkBonus();
    EXPECT_TRUE(near->hasBonus);
    EXPECT_FALSE(duck->visible);
    EXPECT_EQ(near->getMaterial(), duckLook);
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
