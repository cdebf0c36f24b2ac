/*
 * Builds a barrel by handing its model, texture and placement to buildFixedBody, with the default
 * sphere as shape.
 */
#include "Barrel.h"

#include "FixedBody.h"

namespace Brisvane {

Barrel::Barrel(float sx, float sy, float sz, const glm::mat4& placement) : PhysicsGameObject(sx, sy, sz) {
    buildFixedBody(*this, "resources/models/barrel.obj", "resources/texures/stuff_texture.bmp", placement,
                   FixedShape::defaultSphere);
}

Barrel::~Barrel() = default;

} // namespace Brisvane
