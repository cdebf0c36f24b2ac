#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace testsupport {

// Expects every component to lie within `tolerance` of the expected one.
void expectVecNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance);
void expectMatrixNear(const glm::mat4& actual, const glm::mat4& expected, float tolerance);

} // namespace testsupport
