#pragma once

#include <glm/mat4x4.hpp>

#include "PhysicsGameObject.h"

namespace Brisvane {

// What slows a straw bale and how it falls, beyond its catalogue row (its
// mass, inertia and turning): damped, falling more gently than the world's
// gravity, sliding easily.
namespace StrawBaleTuning {
constexpr float linearDamping = 0.5f;
constexpr float angularDamping = 0.9f;
constexpr float gravity = -5.0f;       // its own, replacing the world's
constexpr float friction = 0.1f;
} // namespace StrawBaleTuning

// A heavy bale of straw, the one loose obstacle: a box of the model's size that
// sheep can push and topple, damped, falling with a gravity of its own.
class StrawBale : public PhysicsGameObject {
public:
    // Drawn at scale (sx, sy, sz); the body is placed at `placement`.
    StrawBale(float sx, float sy, float sz, const glm::mat4& placement);
    ~StrawBale() override;
};

} // namespace Brisvane
