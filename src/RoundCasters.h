#pragma once

#include <glm/vec4.hpp>

namespace Brisvane {

class GameObject;

// Round things that stand on the ground (the sheep's wool balls) and cast
// shadows that the shadow map cannot give them: the wool casts none into it,
// and its texels are too coarse for the dark contact right under the feet.
// The lit shader works those shadows out itself from each caster's sphere.
// The registry has a fixed size, so a frame never allocates.
constexpr int maxRoundCasters = 4;

// Registers `object` as a sphere of `radius` world units around its position;
// ignored when every slot is taken. The object must be removed before it goes.
void addRoundCaster(GameObject* object, float radius);
// Removes `object` from the registry, if it is there.
void removeRoundCaster(GameObject* object);

// The registered casters' spheres as of the last call of refreshRoundCasters:
// centre xyz and radius w, roundCasterCount() of them.
struct RoundCasterSpheres {
    glm::vec4 spheres[maxRoundCasters] = {};
    int count = 0;
};
// Reads every registered caster's position; the passes call it once a frame.
void refreshRoundCasters();
const RoundCasterSpheres& roundCasterSpheres();
// Sets the current program's "RoundCasters" (at spheresLocation) and
// "RoundCasterCount" (at countLocation) to the last refreshed spheres.
void sendRoundCasters(int spheresLocation, int countLocation);

} // namespace Brisvane
