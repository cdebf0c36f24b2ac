/*
 * Turns layout entries into placement matrices and player numbers into start points, without
 * keeping any state.
 */
#include "CourseLayout.h"

#include "Transform.h"

namespace Brisvane::CourseLayout {

glm::mat4 placementMatrix(const Placement& placement) {
    return placementMatrix(placement.position, placement.rotation);
}

glm::mat4 placementMatrix(const Vec3& p, const Rotation& r) {
    glm::mat4 m = translate(glm::mat4(1.0f), p.x, p.y, p.z);
    // A zero axis gives no direction to turn about, so such a placement stays a pure translation.
    if (isRotated(r))
        m = rotate(m, r.degrees, r.axis.x, r.axis.y, r.axis.z);
    return m;
}

glm::vec3 sheepStartPosition(int player) {
    const float i = static_cast<float>(player);
    // Player 2 starts at z = 90.655 + 2 * -1.5 = 87.655, with x and y unchanged.
    return {sheepStart.x + i * sheepStartStep.x, sheepStart.y + i * sheepStartStep.y,
            sheepStart.z + i * sheepStartStep.z};
}

} // namespace Brisvane::CourseLayout
