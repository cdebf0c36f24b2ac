#include "Leg.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "Material.h"
#include "PhysicsGameObject.h"

namespace Brisvane {

namespace {

constexpr float swingAmplitude = 45.0f;   // degrees
constexpr float fullSwingSpeed = 450.0f;  // degrees per second
constexpr float stillSpeed = 0.5f;        // sheep speed below which the legs rest
constexpr float fullSpeed = 10.0f;        // sheep speed from which they swing at full rate

} // namespace

float legSwingSpeed(float speed) {
    const float k = std::clamp((speed - stillSpeed) / (fullSpeed - stillSpeed), 0.0f, 1.0f);
    return k * fullSwingSpeed;
}

Leg::Leg(float ax, float ay, float az) : swingAxis(ax, ay, az) {
    setMaterial(createShadowMappedMaterial("resources/models/sheep_leg.obj", "resources/texures/leg_texture.bmp"));
    rotationAxis = swingAxis;
    rotationSpeed = fullSwingSpeed;
    autoRotate = true;
    swingLimit = swingAmplitude;
    swingRemaining = swingAmplitude;
    swingEnabled = true;
    swingForward = true;
}

void Leg::update(double dt) {
    // A leg hangs from a sheep; the sheep's body tells how fast it runs.
    if (auto* sheep = dynamic_cast<PhysicsGameObject*>(getParent())) {
        rotationAxis = swingAxis;
        rotationSpeed = legSwingSpeed(sheep->body->getLinearVelocity().length());
        autoRotate = true;
    }
    GameObject::update(dt);
}

} // namespace Brisvane
