#pragma once

#include <string>
#include <vector>

namespace Brisvane {
class RenderTexture;
}

namespace testsupport {

// An RGBA8 picture, rows bottom-up as OpenGL returns them.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    // Channel c (0 red .. 3 alpha) of pixel (x, y), y counted from the bottom.
    int at(int x, int y, int c) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + c]; }
    // Brightness of pixel (x, y): the mean of red, green and blue.
    float brightness(int x, int y) const { return (at(x, y, 0) + at(x, y, 1) + at(x, y, 2)) / 3.0f; }
};

// The contents of a colour render texture, read back from the driver.
Picture readTexture(const Brisvane::RenderTexture& texture);

// The window's back buffer (the default frame buffer), read back from the driver.
Picture readWindow(int width, int height);

// Saves the picture as an opaque PNG file (top row first, as viewers expect);
// the alpha of a view holds blending state, not coverage, so it is not kept.
void writePng(const std::string& path, const Picture& picture);

// The folder for screenshots of the test scenes, build/screenshots (created).
std::string screenshotFolder();

// Resizes the test window and waits (bounded) until its frame buffer has the
// new size. Fails the calling test if it never does.
void resizeTestWindow(int width, int height);

} // namespace testsupport
