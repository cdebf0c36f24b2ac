#pragma once

#include "Camera.h"

namespace Brisvane {

// Where a follower first stands: 5 units behind the target along the target's
// own z axis and 1.5 units above its origin.
glm::vec3 followerStartPosition(const glm::mat4& targetModelMatrix, const glm::vec3& targetPosition);

// The horizontal unit direction from `from` to `to`; `fallback` when the two
// stand exactly above each other and there is no horizontal direction.
glm::vec3 horizontalDirection(const glm::vec3& from, const glm::vec3& to, const glm::vec3& fallback);

// One frame of `dt` seconds of following: the point 5 units behind the target
// along `direction` (horizontal, unit length) and 1.5 above it, approached by
// the share of the remaining distance that leaves 0.7 of it per 1/60 s
// (exactly 30 % in a frame of 1/60 s, about 76 % in one of 1/15 s).
glm::vec3 followerStep(const glm::vec3& position, const glm::vec3& targetPosition, const glm::vec3& direction,
                       double dt);

// `place` moved, if need be, so that the camera there sees `targetPosition`
// past the static world (ground, fixed obstacles; moving bodies are ignored):
// pulled in towards the target along the line between them to just in front
// of whatever is in the way (never nearer than 1.2), then lifted to stand at
// least 1 above the ground or obstacle right under it. Neither move turns the
// horizontal line of sight, along which the player's push goes. `place`
// unchanged when there is no physics world.
glm::vec3 placeInSight(const glm::vec3& place, const glm::vec3& targetPosition);

// A camera that trails a target from behind and above, always looking at the
// target's origin, and comes in front of the ground or an obstacle that would
// hide it. The smoothing follows time: the camera lags its target equally
// long at any frame rate.
class FollowerCamera : public Camera {
public:
    // Places the camera behind `target` at once (target may be null).
    explicit FollowerCamera(GameObject* target);

    // Moves towards its place behind the target for `dt` seconds, keeps the
    // target in sight and looks at it. Does nothing without a target.
    void update(double dt) override;

    GameObject* target = nullptr; // not owned

private:
    // The last horizontal line of sight, kept for the frame in which the camera
    // stands exactly above the target.
    glm::vec3 lineOfSight{0.0f, 0.0f, 1.0f};
};

} // namespace Brisvane
