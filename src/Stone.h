#pragma once

#include <glm/mat4x4.hpp>

#include "PhysicsGameObject.h"

namespace Brisvane {

// A rock, fixed in place, colliding as the sphere of its scale.
class Stone : public PhysicsGameObject {
public:
    // kind 1 or 2 picks that rock model, any other kind the third.
    // Drawn at scale (sx, sy, sz); the body is placed at `placement`.
    Stone(int kind, float sx, float sy, float sz, const glm::mat4& placement);
    ~Stone() override;
};

} // namespace Brisvane
