/*
 * Projects a box's eight corners into clip space and reads from them whether the box can be seen
 * and which pixels it may cover. Both questions share the same corner step, and the plane test
 * runs before any division by w, so corners behind the camera are judged correctly. No state is
 * kept between calls.
 */
#include "PixelBounds.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace Brisvane {

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that only touch share no pixel: x 0 to 10 and 10 to 20 give x0 = x1 = 10, so the
    // result is empty.
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {
// The eight corners of a box in clip space.
struct ClipCorners {
    glm::vec4 at[8];
};

ClipCorners clipCorners(const glm::mat4& mvp, const glm::vec3& boundsMin, const glm::vec3& boundsMax) {
    ClipCorners corners;
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the sides: i = 5 (binary 101) takes max x, min y and max z.
        const glm::vec3 corner(i & 1 ? boundsMax.x : boundsMin.x, i & 2 ? boundsMax.y : boundsMin.y,
                               i & 4 ? boundsMax.z : boundsMin.z);
        corners.at[i] = mvp * glm::vec4(corner, 1.0f);
    }
    return corners;
}

// The view volume is -w <= x, y, z <= w: corners all beyond the same one of
// those six planes are out of sight.
bool allOutsideOnePlane(const ClipCorners& corners) {
    // Corners beyond different planes give false, even if the box misses the view: the test may
    // keep an unseen box.
    for (int axis = 0; axis < 3; ++axis) {
        bool allBelow = true, allAbove = true;
        for (const glm::vec4& c : corners.at) {
            allBelow = allBelow && c[axis] < -c.w;
            allAbove = allAbove && c[axis] > c.w;
        }
        if (allBelow || allAbove)
            return true;
    }
    return false;
}
} // namespace

bool isBoxOutsideView(const glm::mat4& mvp, const glm::vec3& boundsMin, const glm::vec3& boundsMax) {
    return allOutsideOnePlane(clipCorners(mvp, boundsMin, boundsMax));
}

PixelRect projectedBoxPixels(const glm::mat4& mvp, const glm::vec3& boundsMin, const glm::vec3& boundsMax,
                             int width, int height, int margin) {
    const ClipCorners corners = clipCorners(mvp, boundsMin, boundsMax);
    // Wholly beyond one plane of the view volume: nothing can be drawn.
    if (allOutsideOnePlane(corners))
        return {};
    const PixelRect whole{0, 0, width, height};
    glm::vec2 low(1.0f), high(-1.0f);
    for (const glm::vec4& c : corners.at) {
        // Dividing by a w near zero or negative would throw the corner far off or mirror it. The
        // negated comparison also catches NaN.
        if (!(c.w > 1e-6f))
            return whole;
        const glm::vec2 ndc = glm::vec2(c) / c.w;
        low = glm::min(low, ndc);
        high = glm::max(high, ndc);
    }
    const auto toPixel = [](float ndc, int size) { return (ndc + 1.0f) * 0.5f * static_cast<float>(size); };
    // Low edges round down and high edges up, so partly covered pixels count. At width 800 and
    // margin 2, ndc -0.5 to 0.5 gives pixels 198 to 602.
    const int x0 = std::max(0, static_cast<int>(std::floor(toPixel(low.x, width))) - margin);
    const int y0 = std::max(0, static_cast<int>(std::floor(toPixel(low.y, height))) - margin);
    const int x1 = std::min(width, static_cast<int>(std::ceil(toPixel(high.x, width))) + margin);
    const int y1 = std::min(height, static_cast<int>(std::ceil(toPixel(high.y, height))) + margin);
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace Brisvane
