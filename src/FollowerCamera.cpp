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

// `place` pulled in along the line from `target` to just in front of the
// first static thing on it, but no nearer than nearestDistance.
glm::vec3 pulledIn(const glm::vec3& place, const glm::vec3& target) {
    const glm::vec3 offset = place - target;
    const float distance = glm::length(offset);
    if (!(distance > nearestDistance))
        return place;
    static const btSphereShape ball(sightRadius); // made once: the frame allocates nothing
    const btTransform from(btQuaternion::getIdentity(), toBullet(target));
    const btTransform to(btQuaternion::getIdentity(), toBullet(place));
    StaticSweep hit(from.getOrigin(), to.getOrigin());
    dynamicsWorld->convexSweepTest(&ball, from, to, hit);
    if (!hit.hasHit())
        return place;
    const float reach = std::max(nearestDistance, hit.m_closestHitFraction * distance - sightMargin);
    return target + offset * (reach / distance);
}

// `place` raised to groundClearance over the static surface right under it,
// if that is nearer.
glm::vec3 liftedOverGround(glm::vec3 place) {
    const btVector3 from = toBullet(place);
    const btVector3 to = toBullet(place - glm::vec3(0.0f, groundClearance, 0.0f));
    StaticRay hit(from, to);
    dynamicsWorld->rayTest(from, to, hit);
    if (hit.hasHit())
        place.y = hit.m_hitPointWorld.y() + groundClearance;
    return place;
}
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
    // Rounded to float, 1/60 s gives exactly 0.7f and 0.3f, the per-frame
    // blend this replaced, so a 60 Hz game moves as it always did.
    const float left = static_cast<float>(std::pow(leftPerSixtieth, dt * 60.0));
    return (1.0f - left) * desired + left * position;
}

glm::vec3 placeInSight(const glm::vec3& place, const glm::vec3& targetPosition) {
    if (!dynamicsWorld)
        return place;
    return liftedOverGround(pulledIn(place, targetPosition));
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
    // The pulled-in place is where the next frame starts from: the camera
    // comes in at once and eases back out once the way is clear.
    position = placeInSight(followerStep(position, p, lineOfSight, dt), p);
    setViewMatrix(lookAt(position, p, worldUp));
    storePosition();
}

} // namespace Brisvane
