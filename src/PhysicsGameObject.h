#pragma once

#include <memory>

#include <LinearMath/btMotionState.h>
#include <glm/vec3.hpp>

#include "GameObject.h"

class btCollisionShape;
class btRigidBody;
class btTriangleMesh;

namespace Brisvane {

class Material;
class PhysicsGameObject;

// Couples a rigid body to its game object: after every simulation step the body's
// transform, scaled by the object's bodyScale, becomes the object's model matrix.
class MotionState : public btMotionState {
public:
    explicit MotionState(PhysicsGameObject* owner) : owner(owner) {}

    // The starting transform: the owner's model matrix (identity without owner).
    void getWorldTransform(btTransform& worldTransform) const override;
    // Writes body transform x scale(bodyScale) into the owner's model matrix.
    void setWorldTransform(const btTransform& worldTransform) override;

    PhysicsGameObject* owner; // not owned; null makes both operations do nothing
};

// A game object that owns a rigid body in the engine's dynamics world. The body is
// the authority on where the object is. Built with a sphere of radius |scale|,
// mass 1 and Bullet's defaults; each kind changes what it needs after construction.
class PhysicsGameObject : public GameObject {
public:
    PhysicsGameObject(float sx, float sy, float sz);
    ~PhysicsGameObject() override;

    // Moves the body to a placement matrix; the model matrix follows at the next step.
    void placeBody(const glm::mat4& placement);
    // Turns the body into Bullet's static form for what never moves: mass 0,
    // re-entered into the world as a static body. A body of mass 1 that is
    // only forbidden to move still takes part of every contact's push, so a
    // heavy sheep sinks into it at long steps; a static one pushes back fully.
    // Static bodies are never written back by the steps, so the object is
    // shown at the body's place (with its scale) from now on.
    void makeStatic();
    // Gives the body another collision shape, owned by this object from now on
    // (with the triangle mesh it is built over, if any) and released after the
    // body has left the world. The default sphere stays in collisionShape.
    // Meant for construction, before the world has paired the body with others.
    void installShape(btCollisionShape* shape, btTriangleMesh* mesh = nullptr);
    // Makes the material's model, as stored (unscaled), the collision shape: a
    // static triangle-mesh shape with a quantized BVH. A model without triangles
    // cannot make a shape; the default sphere then stays and false is returned.
    bool installMeshShape(const Material& material);

    btCollisionShape* collisionShape = nullptr; // the default sphere, owned
    MotionState* motionState = nullptr;         // owned
    btRigidBody* body = nullptr;                // owned, in dynamicsWorld while this object lives
    glm::vec3 bodyScale{1.0f};                  // scale of the drawn model along its own axes

private:
    // Declared mesh first, so that the shape built over it is destroyed first.
    std::unique_ptr<btTriangleMesh> installedMesh;    // the triangles installedShape is built over
    std::unique_ptr<btCollisionShape> installedShape; // replaces the sphere in the body, if set
};

} // namespace Brisvane
