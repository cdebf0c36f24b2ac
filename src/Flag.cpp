#include "Flag.h"

#include <glm/common.hpp>

#include "FixedBody.h"
#include "Material.h"
#include "ModelData.h"

namespace Brisvane {

Flag::Flag(float sx, float sy, float sz, const glm::mat4& placement) : PhysicsGameObject(sx, sy, sz) {
    Material& material = buildFixedBody(*this, "resources/models/flag.obj", "resources/texures/flag_texture.bmp",
                                        placement, FixedShape::modelMesh);
    material.textureTiling = glm::vec2(2.0f, 1.0f);
    // The model comes from the cache; with no vertices its bounds stay inverted,
    // which would make a negative extent: the flag then has none.
    if (const std::shared_ptr<ModelData> model = material.getModel())
        extent = glm::max(model->boundsMax - model->boundsMin, glm::vec3(0.0f));
}

Flag::~Flag() = default;

} // namespace Brisvane
