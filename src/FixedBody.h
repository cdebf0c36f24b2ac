#pragma once

#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Brisvane {

class Material;
class PhysicsGameObject;

// How a fixed body collides: with the default sphere of its scale or with its
// model's own triangles.
enum class FixedShape { defaultSphere, modelMesh };

// Makes `object` a course body that stays where it is put: gives it the
// shadow-mapped material of the model and texture, places its body at
// `placement`, lets forces and impulses neither move it nor turn it except
// along `angularFactor` and installs the shape. The material's program is the
// lit program's variant of `programSwitches` (Shader.h). A body that may turn gets mass
// 1 with unit inertia; one that never moves becomes static (mass 0) and is
// shown at its placement at once. Returns the material, which the object owns.
Material& buildFixedBody(PhysicsGameObject& object, const std::string& modelPath, const std::string& texturePath,
                         const glm::mat4& placement, FixedShape shape, const glm::vec3& angularFactor = glm::vec3(0.0f),
                         const std::vector<std::string>& programSwitches = {});

} // namespace Brisvane
