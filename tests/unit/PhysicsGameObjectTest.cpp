/*
 * Runs real Bullet bodies in a world and compares each body's transform with the model matrix that
 * its object gives the renderer. A test builds its objects inside the fixture's world, places or
 * pushes them, and lets PhysicsWorld::run simulate some seconds. The matrix follows the body only
 * through such a run, so a test that reads it steps the world first, except where the delay itself
 * is checked. The last case needs no world, as it calls a motion state directly.
 */
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "Engine.h"
#include "GlmExpect.h"
#include "PhysicsGameObject.h"
#include "PhysicsWorld.h"
#include "Transform.h"

using namespace Brisvane;
using namespace testsupport;

namespace {

// Drops the fourth component: columns 0 to 2 are the object's axes, column 3 its position.
glm::vec3 column(const glm::mat4& m, int c) { return glm::vec3(m[c]); }

class PhysicsGameObjectTest : public ::testing::Test {
protected:
    // Outlives the objects on a test's stack, which leave the world while it still stands.
    PhysicsWorld world;
};

TEST_F(PhysicsGameObjectTest, DefaultBodyIsAUnitMassSphereOfTheScaleLength) {
    PhysicsGameObject object(1.0f, 1.0f, 1.0f);
    ASSERT_EQ(object.body->getCollisionShape(), object.collisionShape);
    ASSERT_EQ(object.collisionShape->getShapeType(), SPHERE_SHAPE_PROXYTYPE);
    // The radius is the length of the scale vector: sqrt(1 + 1 + 1).
    EXPECT_NEAR(static_cast<btSphereShape*>(object.collisionShape)->getRadius(), std::sqrt(3.0f), 1e-6f);
    EXPECT_FLOAT_EQ(object.body->getInvMass(), 1.0f);
    EXPECT_FLOAT_EQ(object.body->getFriction(), 0.5f);
    EXPECT_FLOAT_EQ(object.body->getRestitution(), 0.0f);
    EXPECT_FLOAT_EQ(object.body->getLinearDamping(), 0.0f);
    expectVecNear(toGlm(object.body->getGravity()), glm::vec3(0, -10, 0), 0.0f);
    EXPECT_EQ(object.body->getBroadphaseProxy()->m_collisionFilterGroup, 1);
    EXPECT_EQ(object.body->getBroadphaseProxy()->m_collisionFilterMask, 1);
    // Bullet's search returns the array's size when it finds nothing, so a smaller index means the
    // body is in the world.
    EXPECT_TRUE(dynamicsWorld->getCollisionObjectArray().findLinearSearch(object.body) <
                dynamicsWorld->getNumCollisionObjects());

    PhysicsGameObject scaled(2.0f, 3.0f, 6.0f);
    // sqrt(4 + 9 + 36) = 7.
    EXPECT_NEAR(static_cast<btSphereShape*>(scaled.collisionShape)->getRadius(), 7.0f, 1e-5f);
}

TEST_F(PhysicsGameObjectTest, FallsUnderTheWorldsGravityAndItsModelFollows) {
    PhysicsGameObject object(1.0f, 1.0f, 1.0f);
    PhysicsWorld::run(1.0);
    const float y = object.body->getWorldTransform().getOrigin().y();
    EXPECT_NEAR(y, -5.0f, 0.2f); // s = g t^2 / 2
    EXPECT_NEAR(object.getModelMatrix()[3].y, y, 0.2f); // the interpolated transform
    EXPECT_NEAR(object.body->getLinearVelocity().y(), -10.0f, 0.2f);
}

TEST_F(PhysicsGameObjectTest, ModelMatrixIsTheBodyTransformScaledAlongItsOwnAxes) {
    // Only x is stretched, so a scale applied along the world's axes would distort the other
    // columns of the turned body too.
    PhysicsGameObject object(2.0f, 1.0f, 1.0f);
    object.placeBody(placementAt(glm::vec3(1, 2, 3), 30.0f, glm::normalize(glm::vec3(1, 1, 0))));
    object.body->setAngularVelocity(btVector3(0.5f, 1.0f, 0.2f));
    PhysicsWorld::run(0.1);
    // Brought to a halt, so that the transform handed to the motion state is the body's own.
    object.body->setGravity(btVector3(0, 0, 0));
    object.body->setLinearVelocity(btVector3(0, 0, 0));
    object.body->setAngularVelocity(btVector3(0, 0, 0));
    PhysicsWorld::run(1.0 / 60.0);

    const glm::mat4 body = toMatrix(object.body->getWorldTransform());
    // Unturned, the body's axes would match the world's and the checks below could not tell the
    // two scalings apart.
    ASSERT_GT(std::abs(body[0].y), 0.1f) << "the body has turned";
    const glm::mat4& model = object.getModelMatrix();
    expectVecNear(column(model, 0), 2.0f * column(body, 0), 1e-4f);
    expectVecNear(column(model, 1), column(body, 1), 1e-4f);
    expectVecNear(column(model, 2), column(body, 2), 1e-4f);
    expectVecNear(column(model, 3), column(body, 3), 1e-4f);
    EXPECT_NEAR(glm::length(column(model, 0)), 2.0f, 1e-4f);
}

TEST_F(PhysicsGameObjectTest, PlacingMovesTheBodyButNotTheModelUntilTheNextStep) {
    PhysicsGameObject object(1.0f, 1.0f, 1.0f);
    object.placeBody(placementAt(glm::vec3(4, 5, 6)));
    expectVecNear(toGlm(object.body->getWorldTransform().getOrigin()), glm::vec3(4, 5, 6), 0.0f);
    expectMatrixNear(object.getModelMatrix(), glm::mat4(1.0f), 0.0f);
    PhysicsWorld::run(1.0 / 60.0);
    // Gravity pulls along y only, so x still shows the exact placement after the step.
    EXPECT_NEAR(object.getModelMatrix()[3].x, 4.0f, 1e-5f);
}

TEST_F(PhysicsGameObjectTest, ImmovableBodyKeepsItsTransformWhenHit) {
    PhysicsGameObject wall(1.0f, 1.0f, 1.0f);
    const glm::mat4 placement = placementAt(glm::vec3(0, 0, 0), 20.0f);
    wall.placeBody(placement);
    // Zero factors cancel the pushes of gravity and contacts, while the mass of 1 keeps the body
    // dynamic.
    wall.body->setLinearFactor(btVector3(0, 0, 0));
    wall.body->setAngularFactor(btVector3(0, 0, 0));
    wall.body->setMassProps(1.0f, btVector3(1, 1, 1));

    // At 20 units a second the ball covers the 6 units to the wall's centre in 0.3 s, well within
    // the run.
    const auto ball = throwBall(1.0f, 1.0f, glm::vec3(-6, 0.5f, 0), glm::vec3(20, 0, 0));
    PhysicsWorld::run(1.0);

    EXPECT_LT(ball->body->getLinearVelocity().x(), 0.0f) << "the ball bounced back off the wall";
    expectMatrixNear(toMatrix(wall.body->getWorldTransform()), placement, 1e-6f);
    expectMatrixNear(wall.getModelMatrix(), placement, 1e-6f);
}

TEST_F(PhysicsGameObjectTest, InstalledShapeReplacesTheSphereWhichStaysOwned) {
    // On the heap, so that it can be deleted while the world goes on.
    auto* object = new PhysicsGameObject(1.0f, 1.0f, 1.0f);
    btCollisionShape* sphere = object->collisionShape;
    object->installShape(new btBoxShape(btVector3(1, 2, 3)));
    EXPECT_EQ(object->collisionShape, sphere);
    EXPECT_EQ(object->body->getCollisionShape()->getShapeType(), BOX_SHAPE_PROXYTYPE);
    PhysicsWorld::run(1.0 / 60.0);
    delete object; // removes the body from the world before releasing the box
    EXPECT_EQ(dynamicsWorld->getNumCollisionObjects(), 0);
    // A body left behind in the world would be used after its release here.
    PhysicsWorld::run(1.0 / 60.0);
}

// The transform passed in must come back unchanged, and the write must not reach for an owner.
TEST(MotionStateTest, WithoutOwnerDoesNothing) {
    MotionState state(nullptr);
    btTransform t;
    t.setOrigin(btVector3(1, 2, 3));
    state.getWorldTransform(t);
    state.setWorldTransform(btTransform::getIdentity());
    expectVecNear(toGlm(t.getOrigin()), glm::vec3(1, 2, 3), 0.0f);
}

} // namespace
