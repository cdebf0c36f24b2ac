#include "Flag.h"

#include <glm/common.hpp>

#include "Material.h"
#include "ModelData.h"
#include "CourseBody.h"
#include "ObstacleCatalogue.h"

namespace Brisvane {

Flag::Flag(float sx, float sy, float sz, const glm::mat4& placement) : PhysicsGameObject(sx, sy, sz) {
    const Material& material = buildObstacleBody(*this, obstacleRow(ObstacleKind::flag), placement);
    // The model comes from the cache; with no vertices its bounds stay inverted,
    // which would make a negative extent: the flag then has none.
    if (const std::shared_ptr<ModelData> model = material.getModel())
        extent = glm::max(model->boundsMax - model->boundsMin, glm::vec3(0.0f));
}

Flag::~Flag() = default;

} // namespace Brisvane
