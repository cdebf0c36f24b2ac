#include "Ground.h"

#include <btBulletDynamicsCommon.h>

#include "FixedBody.h"
#include "GroundTexturing.h"

namespace Brisvane {

Ground::Ground() : PhysicsGameObject(1.0f, 1.0f, 1.0f) {
    // Shown where it lies from the first frame, before any physics step. Its
    // program is the lit program's variant that projects grass, rock and dirt.
    setModelMatrix(glm::mat4(1.0f));
    buildFixedBody(*this, "resources/models/ground.obj", "resources/texures/ground_texture.bmp", glm::mat4(1.0f),
                   FixedShape::modelMesh, glm::vec3(0.0f), {GroundTexturing::groundProgramSwitch});
    body->setActivationState(DISABLE_DEACTIVATION);
}

Ground::~Ground() = default;

} // namespace Brisvane
