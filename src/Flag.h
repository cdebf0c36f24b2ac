#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "PhysicsGameObject.h"

namespace Brisvane {

// A flag gate marking the start or the finish; fixed in place, colliding with
// its own (unscaled) triangles, its cloth texture repeated twice along u.
class Flag : public PhysicsGameObject {
public:
    // Drawn at scale (sx, sy, sz); the body is placed at `placement`.
    Flag(float sx, float sy, float sz, const glm::mat4& placement);
    ~Flag() override;

    glm::vec3 extent{0.0f}; // size of the model's bounding box, model units (unscaled)
};

} // namespace Brisvane
