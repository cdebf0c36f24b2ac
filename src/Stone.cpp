/*
 * Builds a rock by picking one of three models from its kind and handing it to buildFixedBody with
 * the stone texture, the placement and a sphere shape.
 */
#include "Stone.h"

#include "FixedBody.h"

namespace Brisvane {

namespace {

const char* stoneModel(int kind) {
    switch (kind) {
    case 1: return "resources/models/stone_1.obj";
    case 2: return "resources/models/stone_2.obj";
    default: return "resources/models/stone_3.obj";
    }
}

} // namespace

Stone::Stone(int kind, float sx, float sy, float sz, const glm::mat4& placement) : PhysicsGameObject(sx, sy, sz) {
    buildFixedBody(*this, stoneModel(kind), "resources/texures/stone_texture.bmp", placement,
                   FixedShape::defaultSphere);
}

Stone::~Stone() = default;

} // namespace Brisvane
