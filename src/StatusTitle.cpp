#include "StatusTitle.h"

#include <cstdio>

namespace Brisvane {

void formatStatusTitle(char* title, size_t size, double fps, double frameSeconds, int renderedVertices) {
    // %g with six significant digits is the streams' default format.
    std::snprintf(title, size, "Hollowbrake | FPS = %g | Frametime = %gms | Rendered Vertices = %d", fps,
                  frameSeconds * 1000.0, renderedVertices);
}

std::string statusTitle(double fps, double frameSeconds, int renderedVertices) {
    char title[statusTitleCapacity];
    formatStatusTitle(title, sizeof title, fps, frameSeconds, renderedVertices);
    return title;
}

} // namespace Brisvane
