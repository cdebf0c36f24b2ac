#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "ScreenBatch.h"

namespace Brisvane {

// The course from above, shown in the quarter of the window that three
// players leave free, with every sheep as a dot in its wool colour where it
// stands now. The image is the asset generator's; the world rectangle it
// shows is the course layout's mapArea.
class CourseMap {
public:
    // Loads the map image.
    CourseMap();

    // Where the map goes in the window rectangle `area` (pixels, y from the
    // bottom) of a window `windowHeight` high: as large as fits with a margin,
    // in the map's own proportions, centred (pixels, y from the top).
    static ScreenRect mapRect(const ViewportRect& area, int windowHeight);
    // The window point (pixels, y from the top) of the world's (x, z) on a
    // map drawn at `rect`.
    static glm::vec2 mapPoint(const ScreenRect& rect, float x, float z);
    // The atlas size of the dots on a map drawn at `rect`.
    static int dotSizeIndex(const ScreenRect& rect);

    // Adds the map in `area` and a dot for each racer at `positions` (player
    // order) to `batch`. Allocates nothing.
    void add(ScreenBatch& batch, const ViewportRect& area, int windowHeight, const std::vector<glm::vec3>& positions);

private:
    ScreenTexture image;
};

} // namespace Brisvane
