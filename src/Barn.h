#pragma once

#include <glm/mat4x4.hpp>

#include "PhysicsGameObject.h"

namespace Brisvane {

// A barn: stops the sheep with its own (unscaled) triangles and never moves.
class Barn : public PhysicsGameObject {
public:
    // Drawn at scale (sx, sy, sz); the body is placed at `placement`.
    Barn(float sx, float sy, float sz, const glm::mat4& placement);
    ~Barn() override;
};

} // namespace Brisvane
