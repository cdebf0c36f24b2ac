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

// A camera that trails a target from behind and above, always looking at the
// target's origin. The smoothing follows time: the camera lags its target
// equally long at any frame rate. Where the ground or a fixed obstacle would
// hide the target, the camera stands nearer, in front of it, and it keeps
// clear of the ground under it.
class FollowerCamera : public Camera {
public:
    // Places the camera behind `target` at once (target may be null).
    explicit FollowerCamera(GameObject* target);

    // Moves `position` towards its place behind the target for `dt` seconds,
    // stands where that place is brought into sight and looks at the target
    // from there. Does nothing without a target.
    void update(double dt) override;

    GameObject* target = nullptr; // not owned
    // For this camera `position` is its place: where it would stand with
    // nothing in the way, turning and following as if nothing ever were. It
    // stands (getPosition, the view) on the line from the target to that
    // place, so the horizontal line of sight the player pushes along is the
    // same from both.

private:
    // The last horizontal line of sight, kept for the frame in which the camera
    // stands exactly above the target.
    glm::vec3 lineOfSight{0.0f, 0.0f, 1.0f};
    // How far along the line from the target to `position` the camera stands:
    // below 1 while something was in the way, easing back to 1 once it is not.
    float reach = 1.0f;
};

} // namespace Brisvane
