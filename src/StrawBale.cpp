#include "StrawBale.h"

#include <btBulletDynamicsCommon.h>

#include "Material.h"
#include "ModelData.h"

namespace Brisvane {

StrawBale::StrawBale(float sx, float sy, float sz, const glm::mat4& placement) : PhysicsGameObject(sx, sy, sz) {
    Material* material = createShadowMappedMaterial("resources/models/strawBale.obj", "resources/texures/mix_texture.bmp");
    setMaterial(material);
    // A box of the model's own (unscaled) size; a model without vertices has
    // inverted bounds, which would make a negative box: the sphere stays then.
    const std::shared_ptr<ModelData> model = material->getModel();
    const glm::vec3 halfExtents = model ? (model->boundsMax - model->boundsMin) * 0.5f : glm::vec3(-1.0f);
    if (halfExtents.x >= 0.0f && halfExtents.y >= 0.0f && halfExtents.z >= 0.0f)
        installShape(new btBoxShape(btVector3(halfExtents.x, halfExtents.y, halfExtents.z)));
    placeBody(placement);
    using namespace StrawBaleTuning;
    body->setMassProps(mass, btVector3(inertia, inertia, inertia));
    body->setDamping(linearDamping, angularDamping);
    body->setGravity(btVector3(0, gravity, 0));
    body->setFriction(friction);
    body->setAngularFactor(btVector3(angularFactor, angularFactor, angularFactor));
}

StrawBale::~StrawBale() = default;

} // namespace Brisvane
