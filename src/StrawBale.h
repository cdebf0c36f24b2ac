#pragma once

#include <glm/mat4x4.hpp>

#include "PhysicsGameObject.h"

namespace Brisvane {

// A heavy bale of straw, the one loose obstacle: a box of the model's size that
// sheep can push and topple, damped, falling with a gravity of its own.
class StrawBale : public PhysicsGameObject {
public:
    // Drawn at scale (sx, sy, sz); the body is placed at `placement`.
    StrawBale(float sx, float sy, float sz, const glm::mat4& placement);
    ~StrawBale() override;
};

} // namespace Brisvane
