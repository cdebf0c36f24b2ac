#include "PhysicsGameObject.h"

#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "CollisionMesh.h"
#include "Engine.h"
#include "Material.h"
#include "ModelData.h"
#include "ShapeAhead.h"
#include "Transform.h"

namespace Brisvane {

void MotionState::getWorldTransform(btTransform& worldTransform) const {
    if (owner)
        worldTransform = toTransform(owner->getModelMatrix());
}

void MotionState::setWorldTransform(const btTransform& worldTransform) {
    if (!owner)
        return;
    // A Bullet transform holds no scale, so bodyScale is multiplied back into the three axis
    // columns.
    glm::mat4 m = toMatrix(worldTransform);
    m[0] *= owner->bodyScale.x;
    m[1] *= owner->bodyScale.y;
    m[2] *= owner->bodyScale.z;
    owner->setModelMatrix(m);
}

PhysicsGameObject::PhysicsGameObject(float sx, float sy, float sz) : bodyScale(sx, sy, sz) {
    // The radius is the length of the scale vector: 1, 2, 2 gives 3.
    collisionShape = new btSphereShape(std::sqrt(sx * sx + sy * sy + sz * sz));
    motionState = new MotionState(this);
    // Zero inertia means that contacts move the body but do not spin it.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, motionState, collisionShape, btVector3(0, 0, 0));
    body = new btRigidBody(info);
    dynamicsWorld->addRigidBody(body, 1, 1);
}

PhysicsGameObject::~PhysicsGameObject() {
    if (dynamicsWorld)
        dynamicsWorld->removeRigidBody(body);
    delete body;
    delete motionState;
    delete collisionShape;
    // installedShape, then installedMesh, go with the members: the body no longer uses them.
}

void PhysicsGameObject::placeBody(const glm::mat4& placement) { body->setWorldTransform(toTransform(placement)); }

void PhysicsGameObject::makeStatic() {
    // Bullet sorts bodies into static and moving when they are added, hence the removal before the
    // mass changes.
    dynamicsWorld->removeRigidBody(body);
    body->setMassProps(0.0f, btVector3(0, 0, 0));
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    dynamicsWorld->addRigidBody(body, 1, 1);
    // Bullet does not update the motion states of static bodies, so the final pose is written
    // here.
    motionState->setWorldTransform(body->getWorldTransform());
}

void PhysicsGameObject::installShape(btCollisionShape* shape, btTriangleMesh* mesh) {
    // The body must switch first, since the resets free the previously installed shape and then
    // the mesh it reads.
    body->setCollisionShape(shape);
    installedShape.reset(shape);
    installedMesh.reset(mesh);
}

bool PhysicsGameObject::installMeshShape(const Material& material) {
    // The triangles are built here from the drawn mesh's positions: drawing
    // knows nothing of Bullet.
    static const std::vector<glm::vec3> noPositions;
    const std::shared_ptr<ModelData> model = material.getModel();
    const std::vector<glm::vec3>& positions = model ? model->vertexBuffer.data : noPositions;
    // Built during start-up beside the window, from the same positions, when
    // this is one of the meshes built ahead.
    MeshShape ahead;
    if (takeShapeAhead(positions, ahead)) {
        installShape(ahead.shape.release(), ahead.mesh.release());
        return true;
    }
    std::unique_ptr<btTriangleMesh> mesh(createCollisionMesh(positions));
    // A BVH over no triangles has no bounds; the body keeps its sphere instead.
    if (mesh->getNumTriangles() == 0)
        return false;
    auto* shape = new btBvhTriangleMeshShape(mesh.get(), true, true);
    installShape(shape, mesh.release());
    return true;
}

} // namespace Brisvane
