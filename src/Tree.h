#pragma once

#include <glm/mat4x4.hpp>

#include "ObstacleCatalogue.h"
#include "PhysicsGameObject.h"

namespace Brisvane {

// A tree on the course, fixed in place, colliding with its own (unscaled)
// triangles.
class Tree : public PhysicsGameObject {
public:
    // kind: ObstacleKind::tree, treeStump or treeTrunk.
    // Drawn at scale (sx, sy, sz); the body is placed at `placement`.
    Tree(ObstacleKind kind, float sx, float sy, float sz, const glm::mat4& placement);
    ~Tree() override;
};

} // namespace Brisvane
