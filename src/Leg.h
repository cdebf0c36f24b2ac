#pragma once

#include <glm/vec3.hpp>

#include "GameObject.h"

namespace Brisvane {

// How fast a leg swings, in degrees per second, when its sheep moves at
// `speed`: still up to 0.5, rising linearly to 450 at speed 10 and above.
float legSwingSpeed(float speed);

// One of a sheep's four legs: swings back and forth about its hip, the faster
// the sheep runs.
class Leg : public GameObject {
public:
    // A leg that swings by up to 45 degrees about (ax, ay, az).
    Leg(float ax, float ay, float az);

    // Sets the swing speed from the parent sheep's velocity, then swings.
    void update(double dt) override;

    glm::vec3 swingAxis;
};

} // namespace Brisvane
