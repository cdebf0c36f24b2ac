#pragma once

#include <glm/mat4x4.hpp>

#include "PhysicsGameObject.h"

namespace Brisvane {

// The body of a straw bale: heavy, slowed by damping, turning only half as
// readily as it is pushed and falling more gently than the world's gravity.
namespace StrawBaleTuning {
constexpr float mass = 30.0f;
constexpr float inertia = 0.1f;        // local inertia along each axis
constexpr float linearDamping = 0.5f;
constexpr float angularDamping = 0.9f;
constexpr float gravity = -5.0f;       // its own, replacing the world's
constexpr float friction = 0.1f;
constexpr float angularFactor = 0.5f;  // along each axis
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
