#include "FixedBody.h"

#include <btBulletDynamicsCommon.h>

#include "Material.h"
#include "PhysicsGameObject.h"

namespace Brisvane {

Material& buildFixedBody(PhysicsGameObject& object, const std::string& modelPath, const std::string& texturePath,
                         const glm::mat4& placement, FixedShape shape, const glm::vec3& angularFactor,
                         const std::vector<std::string>& programSwitches) {
    Material* material = createShadowMappedMaterial(modelPath, texturePath, programSwitches);
    object.setMaterial(material);
    object.placeBody(placement);
    object.body->setLinearFactor(btVector3(0, 0, 0));
    object.body->setAngularFactor(btVector3(angularFactor.x, angularFactor.y, angularFactor.z));
    if (shape == FixedShape::modelMesh)
        object.installMeshShape(*material);
    // What may turn stays a body of mass 1 that only turns; what never moves
    // becomes static, so that sheep rest on it at any frame length.
    if (angularFactor == glm::vec3(0.0f))
        object.makeStatic();
    else
        object.body->setMassProps(1.0f, btVector3(1, 1, 1));
    return *material;
}

} // namespace Brisvane
