/*
 * Builds a barn by handing its model, texture and placement to buildFixedBody, with the model's
 * mesh as shape.
 */
#include "Barn.h"

#include "FixedBody.h"

namespace Brisvane {

Barn::Barn(float sx, float sy, float sz, const glm::mat4& placement) : PhysicsGameObject(sx, sy, sz) {
    buildFixedBody(*this, "resources/models/barn.obj", "resources/texures/barn_textur.bmp", placement,
                   FixedShape::modelMesh);
}

Barn::~Barn() = default;

} // namespace Brisvane
