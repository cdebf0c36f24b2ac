/*
 * Builds a tree's body at its placement from the catalogue row for its class and kind.
 */
#include "Tree.h"

#include "CourseBody.h"

namespace Brisvane {

Tree::Tree(ObstacleKind kind, float sx, float sy, float sz, const glm::mat4& placement)
    : PhysicsGameObject(sx, sy, sz) {
    buildObstacleBody(*this, obstacleRowOf(ObstacleClass::tree, kind), placement);
}

Tree::~Tree() = default;

} // namespace Brisvane
