/*
 * Passes the drawing scale to the base class and builds the body from the barn's catalogue row.
 */
#include "Barn.h"

#include "CourseBody.h"
#include "ObstacleCatalogue.h"

namespace Brisvane {

Barn::Barn(float sx, float sy, float sz, const glm::mat4& placement) : PhysicsGameObject(sx, sy, sz) {
    buildObstacleBody(*this, obstacleRow(ObstacleKind::barn), placement);
}

Barn::~Barn() = default;

} // namespace Brisvane
