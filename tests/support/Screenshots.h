#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A screenshot of a window as rows of RGB pixels, the top row first (empty
// when it failed).
struct Screenshot {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    Rgb at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
};

// Takes a screenshot of the X window `window` with ImageMagick's import.
Screenshot captureWindow(const std::string& window);

// Saves the screenshot as a PNG file (ImageMagick's convert).
void savePng(const Screenshot& shot, const std::string& path);

// A rectangle of a screenshot, in pixels; rows run from the top.
struct Area {
    const char* name;
    int x0, y0, x1, y1;
};

Area wholeWindow(const Screenshot& shot);

// The share of pixels in `area` that differ by more than 24 in some channel
// (0 when the screenshots differ in size).
double changedShare(const Screenshot& a, const Screenshot& b, const Area& area);

// The share of pixels in `area` that still show the window's clear colour
// (dark blue), i.e. where no view was composed.
double clearShare(const Screenshot& shot, const Area& area);

// Captures the window once a second until no area changes by more than 2 %
// between two captures: the sheep have landed and the follower cameras have
// caught up. How long that takes depends on the frame rate (frames of 0.25 s
// or more are not simulated), so a fixed wait is not enough on a busy machine.
// Returns the last capture, still or not once `timeout` has passed.
Screenshot captureWhenStill(const std::string& window, const std::vector<Area>& areas, double timeout);

} // namespace testsupport
