/*
 * Builds the bale's body from its catalogue row, then sets damping, gravity and friction on top.
 */
#include "StrawBale.h"

#include <btBulletDynamicsCommon.h>

#include "CourseBody.h"
#include "ObstacleCatalogue.h"

namespace Brisvane {

StrawBale::StrawBale(float sx, float sy, float sz, const glm::mat4& placement) : PhysicsGameObject(sx, sy, sz) {
    // This comes first because the setters below work on the body it makes.
    buildObstacleBody(*this, obstacleRow(ObstacleKind::strawBale), placement);
    using namespace StrawBaleTuning;
    body->setDamping(linearDamping, angularDamping);
    body->setGravity(btVector3(0, gravity, 0));
    body->setFriction(friction);
}

StrawBale::~StrawBale() = default;

} // namespace Brisvane
