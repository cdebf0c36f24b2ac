#include "Scarecrow.h"

#include "CourseBody.h"

namespace Brisvane {

Scarecrow::Scarecrow(ObstacleKind kind, float sx, float sy, float sz, const glm::mat4& placement)
    : PhysicsGameObject(sx, sy, sz) {
    buildObstacleBody(*this, obstacleRowOf(ObstacleClass::scarecrow, kind), placement);
}

Scarecrow::~Scarecrow() {
    // The post carries the arms as its child; they exist nowhere else.
    for (GameObject* child : getChildren())
        delete child;
}

} // namespace Brisvane
