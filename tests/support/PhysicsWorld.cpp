/*
 * Keeps a Bullet world in the engine's globals for the life of a PhysicsWorld object, and lets
 * tests throw bodies into it, step it and probe it with rays. Stepping and ray tests go through
 * the global dynamicsWorld, so a PhysicsWorld must be alive when they are called.
 */
#include "PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/matrix_transform.hpp>

#include "Engine.h"
#include "PhysicsGameObject.h"

using namespace Brisvane;

namespace testsupport {

PhysicsWorld::PhysicsWorld() { createPhysicsWorld(); }

PhysicsWorld::~PhysicsWorld() { destroyPhysicsWorld(); }

void PhysicsWorld::run(double seconds) {
    const double frame = 1.0 / 60.0;
    // The 1e-9 margin absorbs the rounding in the summed t: run(1.0) makes 60 frames, not 61. Zero
    // or negative seconds make none.
    for (double t = 0.0; t < seconds - 1e-9; t += frame)
        dynamicsWorld->stepSimulation(static_cast<btScalar>(frame), 10, static_cast<btScalar>(frame / 10.0));
}

glm::mat4 placementAt(const glm::vec3& position, float degrees, const glm::vec3& axis) {
    // The rotation is applied first, about the object's own origin, and the translation after it.
    return glm::rotate(glm::translate(glm::mat4(1.0f), position), glm::radians(degrees), axis);
}

std::unique_ptr<PhysicsGameObject> throwBall(float scale, float mass, const glm::vec3& from,
                                             const glm::vec3& velocity) {
    auto ball = std::make_unique<PhysicsGameObject>(scale, scale, scale);
    ball->body->setMassProps(mass, btVector3(mass, mass, mass) * 0.2f);
    ball->placeBody(placementAt(from));
    ball->body->setGravity(btVector3(0, 0, 0));
    ball->body->setLinearVelocity(btVector3(velocity.x, velocity.y, velocity.z));
    return ball;
}

float rayHitFraction(const glm::vec3& from, const glm::vec3& to) {
    const btVector3 a(from.x, from.y, from.z), b(to.x, to.y, to.z);
    dynamicsWorld->updateAabbs(); // bodies placed or reshaped since the last step
    btCollisionWorld::ClosestRayResultCallback hit(a, b);
    dynamicsWorld->rayTest(a, b, hit);
    // A ray from y = 10 down to y = 0 that meets a surface at y = 4 gives 0.6.
    return hit.hasHit() ? hit.m_closestHitFraction : 1.0f;
}

} // namespace testsupport
