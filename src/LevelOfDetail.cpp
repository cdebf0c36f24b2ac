#include "LevelOfDetail.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

namespace Brisvane {

float errorPixels(float error, const glm::mat4& modelView, const glm::mat4& projection, float viewHeight,
                  const glm::vec3& boundsMin, const glm::vec3& boundsMax) {
    // A scaled model's error grows with its largest scale.
    const float scale = std::max({glm::length(glm::vec3(modelView[0])), glm::length(glm::vec3(modelView[1])),
                                  glm::length(glm::vec3(modelView[2]))});
    // Pixels per eye-space unit at unit depth: the projection's vertical
    // factor maps the view's height to 2 in clip space.
    const float pixelsPerUnit = std::abs(projection[1][1]) * 0.5f * viewHeight;
    const bool orthographic = projection[2][3] == 0.0f;
    if (orthographic)
        return error * scale * pixelsPerUnit;

    // The eye-space box around the transformed corners, and the eye's (the
    // origin's) distance to it: no point of the mesh is nearer.
    glm::vec3 low(INFINITY), high(-INFINITY);
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p((corner & 4) ? boundsMax.x : boundsMin.x, (corner & 2) ? boundsMax.y : boundsMin.y,
                          (corner & 1) ? boundsMax.z : boundsMin.z);
        const glm::vec3 eye(modelView * glm::vec4(p, 1.0f));
        low = glm::min(low, eye);
        high = glm::max(high, eye);
    }
    const float distance = glm::length(glm::clamp(glm::vec3(0.0f), low, high));
    if (!(distance > 0.0f))
        return INFINITY;
    return error * scale * pixelsPerUnit / distance;
}

int chooseLevel(const float* errors, int count, float renderScale, const glm::mat4& modelView,
                const glm::mat4& projection, float viewHeight, const glm::vec3& boundsMin,
                const glm::vec3& boundsMax) {
    if (renderScale >= 1.0f)
        return 0;
    // The pixels grow in proportion to the error: measured once, for a unit.
    const float pixelsPerUnitError = errorPixels(1.0f, modelView, projection, viewHeight, boundsMin, boundsMax);
    for (int level = count - 1; level > 0; --level)
        if (errors[level] * pixelsPerUnitError <= maxLevelErrorPixels)
            return level;
    return 0;
}

} // namespace Brisvane
