#include "CourseBody.h"

#include <btBulletDynamicsCommon.h>

#include "Material.h"
#include "ModelData.h"
#include "ObstacleCatalogue.h"
#include "PhysicsGameObject.h"

namespace Brisvane {

namespace {

// A box of the model's own (unscaled) size. A model without vertices has
// inverted bounds, which would make a negative box: the sphere stays then.
void installModelBox(PhysicsGameObject& object, const Material& material) {
    const std::shared_ptr<ModelData> model = material.getModel();
    const glm::vec3 halfExtents = model ? (model->boundsMax - model->boundsMin) * 0.5f : glm::vec3(-1.0f);
    if (halfExtents.x >= 0.0f && halfExtents.y >= 0.0f && halfExtents.z >= 0.0f)
        object.installShape(new btBoxShape(btVector3(halfExtents.x, halfExtents.y, halfExtents.z)));
}

} // namespace

Material& buildCourseBody(PhysicsGameObject& object, const std::string& modelPath, const std::string& texturePath,
                          const BodyForm& form, const glm::mat4& placement,
                          const std::vector<std::string>& programSwitches) {
    Material* material = createShadowMappedMaterial(modelPath, texturePath, programSwitches);
    object.setMaterial(material);
    if (form.shape == ObstacleShape::modelBox)
        installModelBox(object, *material);
    object.placeBody(placement);
    if (!form.loose)
        object.body->setLinearFactor(btVector3(0, 0, 0));
    const ObstacleAxes& turn = form.angularFactor;
    object.body->setAngularFactor(btVector3(turn.x, turn.y, turn.z));
    if (form.shape == ObstacleShape::modelMesh)
        object.installMeshShape(*material);
    // What never moves becomes static, so that sheep rest on it at any frame
    // length; a body of mass 1 that is only forbidden to move would give way.
    if (form.mass == 0.0f)
        object.makeStatic();
    else
        object.body->setMassProps(form.mass, btVector3(form.inertia, form.inertia, form.inertia));
    return *material;
}

Material& buildObstacleBody(PhysicsGameObject& object, const ObstacleKindRow& row, const glm::mat4& placement) {
    Material& material =
        buildCourseBody(object, obstacleModelPath(row), obstacleTexturePath(row), row.body, placement);
    material.textureTiling = glm::vec2(row.tilingU, row.tilingV);
    return material;
}

} // namespace Brisvane
