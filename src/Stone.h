#pragma once

#include <glm/mat4x4.hpp>

#include "ObstacleCatalogue.h"
#include "PhysicsGameObject.h"

namespace Brisvane {

// A rock, fixed in place, colliding as the sphere of its scale.
class Stone : public PhysicsGameObject {
public:
    // kind: ObstacleKind::boulder, slab or crag.
    // Drawn at scale (sx, sy, sz); the body is placed at `placement`.
    Stone(ObstacleKind kind, float sx, float sy, float sz, const glm::mat4& placement);
    ~Stone() override;
};

} // namespace Brisvane
