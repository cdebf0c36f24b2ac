#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Brisvane {

// A level of detail is drawn when its error covers at most this many of the
// view's pixels: about one, so that the coarser mesh shows no step of its own.
constexpr float maxLevelErrorPixels = 1.0f;

// How many pixels, at most, a length of `error` model units covers anywhere
// within the box (boundsMin, boundsMax) of a mesh placed by `modelView` (model
// to eye space) and seen through `projection` in a view `viewHeight` pixels
// high. Measured at the box's nearest point to the eye; infinite when the eye
// is inside the box, where nothing can be left out.
float errorPixels(float error, const glm::mat4& modelView, const glm::mat4& projection, float viewHeight,
                  const glm::vec3& boundsMin, const glm::vec3& boundsMax);

// Which of a mesh's `count` levels to draw, given their errors finest first
// (level 0 is the full mesh): at `renderScale` 1 always level 0, exactly as
// drawn without levels; below it the coarsest level whose error covers at
// most maxLevelErrorPixels (errorPixels), or 0 when none does.
int chooseLevel(const float* errors, int count, float renderScale, const glm::mat4& modelView,
                const glm::mat4& projection, float viewHeight, const glm::vec3& boundsMin,
                const glm::vec3& boundsMax);

} // namespace Brisvane
