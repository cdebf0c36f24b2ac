#pragma once

#include "Camera.h"

namespace Brisvane {

// Where a follower first stands: 5 units behind the target along the target's
// own z axis and 1.5 units above its origin.
glm::vec3 followerStartPosition(const glm::mat4& targetModelMatrix, const glm::vec3& targetPosition);

// The horizontal unit direction from `from` to `to`; `fallback` when the two
// stand exactly above each other and there is no horizontal direction.
glm::vec3 horizontalDirection(const glm::vec3& from, const glm::vec3& to, const glm::vec3& fallback);

// One frame of following: the point 5 units behind the target along
// `direction` (horizontal, unit length) and 1.5 above it, approached by 30 %
// of the remaining distance.
glm::vec3 followerStep(const glm::vec3& position, const glm::vec3& targetPosition,
                       const glm::vec3& direction);

// A camera that trails a target from behind and above, always looking at the
// target's origin. The smoothing is per frame, not per second.
class FollowerCamera : public Camera {
public:
    // Places the camera behind `target` at once (target may be null).
    explicit FollowerCamera(GameObject* target);

    // Moves 30 % of the way to its place behind the target and looks at it.
    void update(double dt) override;

    GameObject* target = nullptr; // not owned

private:
    // The last horizontal line of sight, kept for the frame in which the camera
    // stands exactly above the target.
    glm::vec3 lineOfSight{0.0f, 0.0f, 1.0f};
};

} // namespace Brisvane
