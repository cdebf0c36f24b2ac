/*
 * Builds a rock's body from the catalogue row that its kind selects among the stones.
 */
#include "Stone.h"

#include "CourseBody.h"

namespace Brisvane {

Stone::Stone(ObstacleKind kind, float sx, float sy, float sz, const glm::mat4& placement)
    : PhysicsGameObject(sx, sy, sz) {
    buildObstacleBody(*this, obstacleRowOf(ObstacleClass::stone, kind), placement);
}

Stone::~Stone() = default;

} // namespace Brisvane
