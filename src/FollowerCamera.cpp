#include "FollowerCamera.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>

#include "Engine.h"
#include "Transform.h"

namespace Brisvane {

namespace {
constexpr float followDistance = 5.0f;
constexpr float followHeight = 1.5f;
// The share of the remaining way still left after 1/60 s: the camera's lag,
// tuned when the smoothing was counted in frames of a 60 Hz display.
constexpr double leftPerSixtieth = 0.7;
// The ball swept from the target to the camera: wide enough that the near
// plane does not graze what it stops in front of.
constexpr float sightRadius = 0.25f;
constexpr float sightMargin = 0.1f;   // kept between that ball and what it hit
constexpr float nearestDistance = 1.2f; // closer, the sheep would fill the view
constexpr float groundClearance = 1.0f; // lower, the ground fills the lower half
const glm::vec3 worldUp(0.0f, 1.0f, 0.0f);

// The sight is blocked only by what stays where it is: a sheep or a pushed
// bale passes by, and a camera that jumped in front of it would jump back.
struct StaticSweep : btCollisionWorld::ClosestConvexResultCallback {
    using ClosestConvexResultCallback::ClosestConvexResultCallback;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return static_cast<const btCollisionObject*>(proxy->m_clientObject)->isStaticObject();
    }
};
struct StaticRay : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return static_cast<const btCollisionObject*>(proxy->m_clientObject)->isStaticObject();
    }
};

// The share of the way from `target` to `place` that is clear of static
// bodies (1 when all of it is, never below nearestDistance), less a margin.
float clearReach(const glm::vec3& place, const glm::vec3& target) {
    const float distance = glm::length(place - target);
    if (!dynamicsWorld || !(distance > nearestDistance))
        return 1.0f;
    static const btSphereShape ball(sightRadius); // made once: the frame allocates nothing
    const btTransform from(btQuaternion::getIdentity(), toBullet(target));
    const btTransform to(btQuaternion::getIdentity(), toBullet(place));
    StaticSweep hit(from.getOrigin(), to.getOrigin());
    dynamicsWorld->convexSweepTest(&ball, from, to, hit);
    if (!hit.hasHit())
        return 1.0f;
    return std::max(nearestDistance, hit.m_closestHitFraction * distance - sightMargin) / distance;
}

// `eye` raised to groundClearance over the static surface right under it, if
// that is nearer; straight up, so the horizontal line of sight stays.
glm::vec3 liftedOverGround(glm::vec3 eye) {
    if (!dynamicsWorld)
        return eye;
    const btVector3 from = toBullet(eye);
    const btVector3 to = toBullet(eye - glm::vec3(0.0f, groundClearance, 0.0f));
    StaticRay hit(from, to);
    dynamicsWorld->rayTest(from, to, hit);
    if (hit.hasHit())
        eye.y = hit.m_hitPointWorld.y() + groundClearance;
    return eye;
}

// The share of the remaining way still left after a frame of `dt` seconds.
// Rounded to float, 1/60 s gives exactly 0.7f (and 1 - 0.7f is 0.3f), the
// per-frame blend this replaced, so a 60 Hz game moves as it always did.
float leftAfter(double dt) { return static_cast<float>(std::pow(leftPerSixtieth, dt * 60.0)); }
} // namespace

glm::vec3 followerStartPosition(const glm::mat4& targetModelMatrix, const glm::vec3& targetPosition) {
    const glm::vec3 forward = glm::normalize(glm::vec3(targetModelMatrix[2]));
    return targetPosition - followDistance * forward + glm::vec3(0.0f, followHeight, 0.0f);
}

glm::vec3 horizontalDirection(const glm::vec3& from, const glm::vec3& to, const glm::vec3& fallback) {
    const glm::vec3 d(to.x - from.x, 0.0f, to.z - from.z);
    const float length = glm::length(d);
    if (!(length > 0.0f))
        return fallback;
    return d / length;
}

glm::vec3 followerStep(const glm::vec3& position, const glm::vec3& targetPosition, const glm::vec3& direction,
                       double dt) {
    const glm::vec3 desired =
        targetPosition - followDistance * direction + glm::vec3(0.0f, followHeight, 0.0f);
    const float left = leftAfter(dt);
    return (1.0f - left) * desired + left * position;
}

FollowerCamera::FollowerCamera(GameObject* followed) : target(followed) {
    if (!target)
        return;
    const glm::vec3 p = target->getPosition();
    position = followerStartPosition(target->getModelMatrix(), p);
    lineOfSight = horizontalDirection(position, p, lineOfSight);
    setViewMatrix(lookAt(position, p, worldUp));
    storePosition();
}

void FollowerCamera::update(double dt) {
    if (!target)
        return;
    const glm::vec3 p = target->getPosition();
    lineOfSight = horizontalDirection(position, p, lineOfSight);
    position = followerStep(position, p, lineOfSight, dt);

    // In at once when something comes in the way (a frame behind it would
    // show the obstacle), back out at the smoothing's pace once it is gone.
    reach = std::min(clearReach(position, p), 1.0f - leftAfter(dt) * (1.0f - reach));
    if (reach > 0.999999f)
        reach = 1.0f; // the easing alone would stop a rounding step short of 1
    const glm::vec3 eye = liftedOverGround(reach < 1.0f ? p + (position - p) * reach : position);

    setViewMatrix(lookAt(eye, p, worldUp));
    modelMatrix[3] = glm::vec4(eye, 1.0f);
}

} // namespace Brisvane
