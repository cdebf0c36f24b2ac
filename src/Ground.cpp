#include "Ground.h"

#include <btBulletDynamicsCommon.h>

#include "CourseBody.h"
#include "CourseLayout.h"
#include "GroundTexturing.h"
#include "ObstacleCatalogue.h"

namespace Brisvane {

Ground::Ground() : PhysicsGameObject(1.0f, 1.0f, 1.0f) {
    // Shown where it lies from the first frame, before any physics step. Its
    // program is the lit program's variant that projects grass, rock and dirt.
    setModelMatrix(glm::mat4(1.0f));
    buildCourseBody(*this, CourseLayout::groundModelPath, "resources/texures/ground_texture.bmp",
                    ObstacleRows::fixedBody(ObstacleShape::modelMesh), glm::mat4(1.0f),
                    {GroundTexturing::groundProgramSwitch});
    body->setActivationState(DISABLE_DEACTIVATION);
}

Ground::~Ground() = default;

} // namespace Brisvane
