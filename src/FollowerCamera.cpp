#include "FollowerCamera.h"

#include <glm/geometric.hpp>

#include "Transform.h"

namespace Brisvane {

namespace {
constexpr float followDistance = 5.0f;
constexpr float followHeight = 1.5f;
constexpr float convergence = 0.3f; // share of the remaining way covered per frame
constexpr float inertia = 0.7f;     // share of the old position kept
const glm::vec3 worldUp(0.0f, 1.0f, 0.0f);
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

glm::vec3 followerStep(const glm::vec3& position, const glm::vec3& targetPosition,
                       const glm::vec3& direction) {
    const glm::vec3 desired =
        targetPosition - followDistance * direction + glm::vec3(0.0f, followHeight, 0.0f);
    return convergence * desired + inertia * position;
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

void FollowerCamera::update(double) {
    if (!target)
        return;
    const glm::vec3 p = target->getPosition();
    lineOfSight = horizontalDirection(position, p, lineOfSight);
    position = followerStep(position, p, lineOfSight);
    setViewMatrix(lookAt(position, p, worldUp));
    storePosition();
}

} // namespace Brisvane
