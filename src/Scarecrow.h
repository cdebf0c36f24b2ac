#pragma once

#include <glm/mat4x4.hpp>

#include "PhysicsGameObject.h"

namespace Brisvane {

// A scarecrow part colliding with its own (unscaled) triangles: sheep cannot
// push it, but can spin it about the vertical axis. The post and body (kind 1)
// carries the arms (kind 2) as a child.
class Scarecrow : public PhysicsGameObject {
public:
    // kind 1 the post and body, 2 the arms; any other kind
    // builds the post and body.
    // Drawn at scale (sx, sy, sz); the body is placed at `placement`.
    Scarecrow(int kind, float sx, float sy, float sz, const glm::mat4& placement);
    // Deletes the children with it (the post's arms).
    ~Scarecrow() override;
};

} // namespace Brisvane
