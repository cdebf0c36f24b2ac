#include "Ground.h"

#include <btBulletDynamicsCommon.h>

#include "CourseBody.h"
#include "ObstacleCatalogue.h"

namespace Brisvane {

Ground::Ground() : PhysicsGameObject(1.0f, 1.0f, 1.0f) {
    // Shown where it lies from the first frame, before any physics step.
    setModelMatrix(glm::mat4(1.0f));
    buildCourseBody(*this, "resources/models/ground.obj", "resources/texures/ground_texture.bmp",
                    ObstacleRows::fixedBody(ObstacleShape::modelMesh), glm::mat4(1.0f));
    body->setActivationState(DISABLE_DEACTIVATION);
}

Ground::~Ground() = default;

} // namespace Brisvane
