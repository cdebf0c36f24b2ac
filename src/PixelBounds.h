#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace Brisvane {

// A rectangle of pixels, from its lower-left corner.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// The pixels in both (empty when they do not overlap).
PixelRect intersect(const PixelRect& a, const PixelRect& b);

// True when the box lies wholly on the outer side of one plane of the view
// volume of `mvp` (box to clip space), so that nothing inside it can be drawn.
bool isBoxOutsideView(const glm::mat4& mvp, const glm::vec3& boundsMin, const glm::vec3& boundsMax);

// The pixels of a width x height target that anything inside the box
// boundsMin..boundsMax can cover under the matrix `mvp` (box to clip space):
// the bounds of the projected corners, widened by `margin` pixels and clipped
// to the target. Empty when the box lies wholly outside one side of the view
// volume (so nothing of it can show); the whole target when part of the box
// reaches the camera's plane, where a perspective projection bounds nothing.
PixelRect projectedBoxPixels(const glm::mat4& mvp, const glm::vec3& boundsMin, const glm::vec3& boundsMax,
                             int width, int height, int margin);

} // namespace Brisvane
