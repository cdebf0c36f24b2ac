#pragma once

#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

namespace Brisvane {

class Material;
class PhysicsGameObject;
struct BodyForm;
struct ObstacleKindRow;

// Makes `object` a course body of the given form: gives it the shadow-mapped
// material of the model and texture, places its body at `placement` and
// installs the form's shape and motion. What never moves becomes a static
// body (mass 0), shown at its placement at once; what may turn keeps the
// form's mass and turns only along its angular factor; only a loose body may
// be pushed away. The material's program is the lit program's variant of
// `programSwitches` (Shader.h). Returns the material, which the object owns.
Material& buildCourseBody(PhysicsGameObject& object, const std::string& modelPath, const std::string& texturePath,
                          const BodyForm& form, const glm::mat4& placement,
                          const std::vector<std::string>& programSwitches = {});

// The same for the obstacle its catalogue row describes, its texture tiled as
// the row says.
Material& buildObstacleBody(PhysicsGameObject& object, const ObstacleKindRow& row, const glm::mat4& placement);

} // namespace Brisvane
