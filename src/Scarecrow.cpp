#include "Scarecrow.h"

#include "FixedBody.h"

namespace Brisvane {

Scarecrow::Scarecrow(int kind, float sx, float sy, float sz, const glm::mat4& placement)
    : PhysicsGameObject(sx, sy, sz) {
    // Kind 2 is the arms; every other kind, there being no third part, the post and body.
    const bool arms = kind == 2;
    buildFixedBody(*this, arms ? "resources/models/scarecrow_arms.obj" : "resources/models/scarecrow_body.obj",
                   arms ? "resources/texures/woodTexture.bmp" : "resources/texures/scarecrow.bmp", placement,
                   FixedShape::modelMesh, glm::vec3(0.0f, 1.0f, 0.0f));
}

Scarecrow::~Scarecrow() {
    // The post carries the arms as its child; they exist nowhere else.
    for (GameObject* child : getChildren())
        delete child;
}

} // namespace Brisvane
