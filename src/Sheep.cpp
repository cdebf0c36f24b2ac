#include "Sheep.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>

#include "CourseLayout.h"
#include "Engine.h"
#include "FollowerCamera.h"
#include "Leg.h"
#include "Material.h"
#include "Material3D.h"
#include "PlayerInput.h"
#include "RoundCasters.h"
#include "Texture3D.h"
#include "Transform.h"

namespace Brisvane {

namespace {

const char* const sheepModel = "resources/models/sheep_body.obj";

using namespace SheepTuning;

glm::vec3 clampLength(const glm::vec3& v, float limit) {
    const float length = glm::length(v);
    return length > limit ? v * (limit / length) : v;
}

// The pull back towards upright of a sheep whose up axis is `up` (unit): it
// grows as the sheep tips over, up to uprightLimit.
glm::vec3 rightingTorque(const glm::vec3& up) {
    const glm::vec3 worldUp(0.0f, 1.0f, 0.0f);
    return clampLength(glm::cross(up, worldUp) * ((1.5f - glm::dot(up, worldUp)) * uprightGain), uprightLimit);
}

// The turn of the nose `nose` (unit) towards `velocity`, above the horizontal
// speed headingMinSpeed (up to headingLimit); a falling sheep keeps its heading.
glm::vec3 headingTorque(const glm::vec3& nose, const glm::vec3& velocity) {
    if (glm::length(glm::vec2(velocity.x, velocity.z)) <= headingMinSpeed)
        return glm::vec3(0.0f);
    const glm::vec3 direction = glm::normalize(velocity);
    return clampLength(glm::cross(nose, direction) * ((1.0f - glm::dot(nose, direction)) * headingGain),
                       headingLimit);
}

// `change` of the angular velocity `spin`, less what would leave the sheep
// turning about the unit `axis` faster than `rate` (but never more than what
// `change` itself adds about that axis: a spin from elsewhere is not braked).
glm::vec3 limitSpinAbout(const glm::vec3& change, const glm::vec3& spin, const glm::vec3& axis, float rate) {
    const float added = glm::dot(change, axis);
    const float excess = glm::dot(spin, axis) + added - rate;
    if (added <= 0.0f || excess <= 0.0f)
        return change;
    return change - axis * std::min(excess, added);
}

// The angle between two unit vectors.
float angleBetween(const glm::vec3& a, const glm::vec3& b) { return std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)); }

} // namespace

glm::vec3 uprightTorque(const glm::mat4& M, const glm::vec3& velocity) {
    return rightingTorque(glm::normalize(glm::vec3(M[1]))) + headingTorque(glm::normalize(glm::vec3(M[2])), velocity);
}

glm::vec3 uprightSpinChange(const glm::mat4& M, const glm::vec3& velocity, const glm::vec3& spin,
                            float inverseInertia, float dt) {
    const glm::vec3 worldUp(0.0f, 1.0f, 0.0f);
    const glm::vec3 up = glm::normalize(glm::vec3(M[1]));
    const glm::vec3 nose = glm::normalize(glm::vec3(M[2]));

    glm::vec3 righting = rightingTorque(up) * (dt * inverseInertia);
    const glm::vec3 rightingAxis = glm::cross(up, worldUp);
    if (glm::length(rightingAxis) > 1e-6f)
        righting = limitSpinAbout(righting, spin, glm::normalize(rightingAxis), angleBetween(up, worldUp) / dt);

    glm::vec3 heading = headingTorque(nose, velocity) * (dt * inverseInertia);
    if (heading != glm::vec3(0.0f)) {
        const glm::vec3 direction = glm::normalize(velocity);
        heading = limitSpinAbout(heading, spin, glm::normalize(glm::cross(nose, direction)),
                                 angleBetween(nose, direction) / dt);
    }
    return righting + heading;
}

glm::vec2 controlInput(bool forward, bool back, bool left, bool right, const PadInput& pad) {
    const float keysForward = (forward ? 1.0f : 0.0f) - (back ? 1.0f : 0.0f);
    const float keysSide = (left ? 1.0f : 0.0f) - (right ? 1.0f : 0.0f);
    return {pad.forward.value_or(keysForward), pad.side.value_or(keysSide)};
}

PushDirections pushDirections(const glm::vec3& cameraPosition, const glm::vec3& sheepPosition) {
    PushDirections d;
    d.forward = horizontalDirection(cameraPosition, sheepPosition, glm::vec3(0.0f));
    d.side = glm::vec3(d.forward.z, 0.0f, -d.forward.x);
    return d;
}

glm::vec3 pushImpulse(const PushDirections& directions, const glm::vec2& input, bool hasBonus, float dt) {
    const float strength = pushStrength * (hasBonus ? bonusStrength : 1.0f) * dt;
    return directions.forward * (strength * input.x) + directions.side * (strength * input.y);
}

// Out of line, where Material is complete, for the unique_ptr.
RaceBonus::RaceBonus() = default;
RaceBonus::~RaceBonus() = default;

Sheep::Sheep(int forwardKey, int backKey, int leftKey, int rightKey, int playerIndex, float sx, float sy,
             float sz, const glm::mat4& placement)
    : PhysicsGameObject(sx, sy, sz),
      backKey(backKey),
      forwardKey(forwardKey),
      leftKey(leftKey),
      rightKey(rightKey),
      playerIndex(playerIndex) {
    // Drawn at its placement and scale from the first frame, as the body's
    // motion state will write it at every step.
    modelMatrix = placement;
    modelMatrix[0] *= sx;
    modelMatrix[1] *= sy;
    modelMatrix[2] *= sz;

    auto* wool = new Material3D(sheepModel, "resources/shaders/VolumeRendering.vertexshader",
                                "resources/shaders/VolumeRendering.fragmentshader", "");
    furTexture = std::make_shared<Texture3D>(playerIndex);
    wool->setVolumeTexture(furTexture);
    setMaterial(wool);

    installShape(new btSphereShape(sphereRadius(sx, sy, sz)));
    placeBody(placement);
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setMassProps(mass, btVector3(inertia, inertia, inertia));
    body->setDamping(linearDamping, angularDamping);
    body->setGravity(btVector3(0.0f, gravity, 0.0f));
    body->setFriction(friction);

    // Appended now, so each camera stands in the list before its sheep.
    followCamera = new FollowerCamera(this);
    addGameObject(followCamera);

    // Drawn exactly where the sheep is, under the wool.
    bodyObject = new GameObject();
    bodyObject->setMaterial(
        createShadowMappedMaterial(sheepModel, "resources/texures/Fur0011_1_M.bmp"));
    addChild(bodyObject);

    for (int i = 0; i < 4; ++i) {
        const LegMount& mount = legMounts[i];
        legs[i] = new Leg(mount.axis.x, mount.axis.y, mount.axis.z);
        legs[i]->translate(mount.hip.x, mount.hip.y, mount.hip.z);
    }
    for (Leg* leg : legs)
        addChild(leg);
    // The wool casts no shadow into the shadow map; the lit shader shades its ball's.
    addRoundCaster(&modelMatrix, CourseLayout::sheepWoolRadius * std::max({sx, sy, sz}));
}

Sheep::~Sheep() {
    removeRoundCaster(&modelMatrix);
    furTexture.reset();
    // The body, the legs and the dust the course attached exist only as this
    // sheep's children, so they go with it.
    for (GameObject* child : getChildren())
        delete child;
}

void Sheep::update(double dt) {
    GameObject::update(dt);
    const float seconds = static_cast<float>(dt);
    keepUpright(seconds);
    applyControls(seconds);
    checkBonus();
}

void Sheep::keepUpright(float dt) {
    // The body turns alike about every axis (inertia 0.5 each), so an impulse
    // is the wanted change of spin times the inertia.
    const glm::vec3 change = uprightSpinChange(modelMatrix, toGlm(body->getLinearVelocity()),
                                               toGlm(body->getAngularVelocity()), 1.0f / inertia, dt);
    body->applyTorqueImpulse(toBullet(change * inertia));
}

void Sheep::applyControls(float dt) {
    // From the camera's place rather than from where it stands brought into
    // sight: the same horizontal line, without the rounding of the pull-in,
    // so keeping the sheep in sight never changes how it is driven.
    const PushDirections directions = pushDirections(followCamera->position, getPosition());
    const IPlayerInput& source = playerInput();
    const glm::vec2 input = controlInput(source.isKeyDown(forwardKey), source.isKeyDown(backKey),
                                         source.isKeyDown(leftKey), source.isKeyDown(rightKey),
                                         pad.read(source, playerIndex));
    if (input.x != 0.0f || input.y != 0.0f)
        pushed = true;
    body->applyCentralImpulse(toBullet(pushImpulse(directions, input, hasBonus, dt)));
}

void Sheep::checkBonus() {
    if (!raceBonus || !raceBonus->bonusObject || !raceBonus->bonusObject->visible)
        return;
    if (glm::distance(getPosition(), raceBonus->bonusObject->getPosition()) >= bonusReach)
        return;

    hasBonus = true;
    raceBonus->bonusObject->visible = false;
    // The sheep now wears the bonus look; it owns that material from here on.
    setMaterial(raceBonus->bonusMaterial.release());
    // Without its wool the sheep casts its shadow into the shadow map.
    removeRoundCaster(&modelMatrix);
    bodyObject->visible = false;
    for (Leg* leg : legs)
        leg->visible = false;
}

} // namespace Brisvane
