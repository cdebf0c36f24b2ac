#pragma once

#include <glm/mat4x4.hpp>

#include "ObstacleCatalogue.h"
#include "PhysicsGameObject.h"

namespace Brisvane {

// A scarecrow part colliding with its own (unscaled) triangles: sheep cannot
// push it, but can spin it about the vertical axis. The post and body
// carries the arms as a child.
class Scarecrow : public PhysicsGameObject {
public:
    // kind: ObstacleKind::scarecrowPost or scarecrowArms.
    // Drawn at scale (sx, sy, sz); the body is placed at `placement`.
    Scarecrow(ObstacleKind kind, float sx, float sy, float sz, const glm::mat4& placement);
    // Deletes the children with it (the post's arms).
    ~Scarecrow() override;
};

} // namespace Brisvane
