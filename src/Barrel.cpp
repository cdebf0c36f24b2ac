/*
 * Passes the drawing scale to the base class and builds the body from the barrel's catalogue row.
 */
#include "Barrel.h"

#include "CourseBody.h"
#include "ObstacleCatalogue.h"

namespace Brisvane {

Barrel::Barrel(float sx, float sy, float sz, const glm::mat4& placement) : PhysicsGameObject(sx, sy, sz) {
    buildObstacleBody(*this, obstacleRow(ObstacleKind::barrel), placement);
}

Barrel::~Barrel() = default;

} // namespace Brisvane
