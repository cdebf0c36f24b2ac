#pragma once

#include <glm/mat4x4.hpp>

#include "PhysicsGameObject.h"

namespace Brisvane {

// A barrel: fixed in place, colliding as the sphere of its scale.
class Barrel : public PhysicsGameObject {
public:
    // Drawn at scale (sx, sy, sz); the body is placed at `placement`.
    Barrel(float sx, float sy, float sz, const glm::mat4& placement);
    ~Barrel() override;
};

} // namespace Brisvane
