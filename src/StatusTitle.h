#pragma once

#include <cstddef>
#include <string>

namespace Brisvane {

// The window title of one frame: "Hollowbrake | FPS = ... | Frametime = ...ms |
// Rendered Vertices = ...", the numbers in the default stream format.
std::string statusTitle(double fps, double frameSeconds, int renderedVertices);
// The same title written into `title` (cut to `size` bytes with its end).
void formatStatusTitle(char* title, size_t size, double fps, double frameSeconds, int renderedVertices);
// Room enough for any title: three numbers of at most 13 characters each.
constexpr size_t statusTitleCapacity = 128;

} // namespace Brisvane
