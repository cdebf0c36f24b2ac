#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace Brisvane {

// Round things that stand on the ground (the sheep's wool balls) and cast
// shadows that the shadow map cannot give them: the wool casts none into it,
// and its texels are too coarse for the dark contact right under the feet.
// The lit shader works those shadows out itself from each caster's sphere.
// The registry has a fixed size, so a frame never allocates. The shaders get
// maxRoundCasters from sharedShaderConstants (Shader.cpp).
constexpr int maxRoundCasters = 4;

// Registers a ball of `radius` world units around the translation of the
// matrix at `placement` (a top-level object's model matrix, read anew at every
// refresh); ignored when every slot is taken. The matrix must outlive its
// registration: its owner removes it when it goes or stops casting.
void addRoundCaster(const glm::mat4* placement, float radius);
// Removes the caster at `placement`, if it is registered.
void removeRoundCaster(const glm::mat4* placement);

// The registered casters' spheres as of the last call of refreshRoundCasters:
// centre xyz and radius w, count of them.
struct RoundCasterSpheres {
    glm::vec4 spheres[maxRoundCasters] = {};
    int count = 0;
};
// Reads where every registered caster stands now; the passes call it once a frame.
void refreshRoundCasters();
const RoundCasterSpheres& roundCasterSpheres();
// Sets the current program's "RoundCasters" (at spheresLocation) and
// "RoundCasterCount" (at countLocation) to the last refreshed spheres.
void sendRoundCasters(int spheresLocation, int countLocation);

} // namespace Brisvane
