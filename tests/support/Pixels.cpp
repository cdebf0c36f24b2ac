/*
 * Copies rendered pixels from GL into a Picture, saves pictures as PNG files and resizes the test
 * window. The two readers need a current context and return tightly packed RGBA rows, bottom row
 * first; writePng turns them over for the file. After a size change, resizeTestWindow has to
 * finish before readWindow is asked for the new size.
 */
#include "Pixels.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "AssetWriters.h"
#include "RenderTexture.h"
#include "TestPaths.h"

namespace testsupport {

Picture readTexture(const Brisvane::RenderTexture& texture) {
    Picture picture;
    picture.width = texture.width;
    picture.height = texture.height;
    // glGetTexImage takes no size and writes the whole of level 0, so the texture's recorded width
    // and height must match its storage.
    picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    // Rows without padding, whatever alignment was set before, because Picture::at assumes a
    // stride of exactly width * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
    return picture;
}

Picture readWindow(int width, int height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The back buffer holds the frame only until the swap, after which its contents are undefined,
    // so read before swapping.
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, picture.rgba.data());
    return picture;
}

void writePng(const std::string& path, const Picture& picture) {
    // GL reads rows bottom first; PNG rows go top first, here opaque.
    const size_t rowBytes = static_cast<size_t>(picture.width) * 4;
    std::vector<std::uint8_t> topDown(picture.rgba.size());
    // In a picture 240 rows high, file row 0 comes from GL row 239 and file row 239 from GL row 0.
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(&picture.rgba[static_cast<size_t>(picture.height - 1 - y) * rowBytes], rowBytes,
                    &topDown[static_cast<size_t>(y) * rowBytes]);
    for (size_t i = 3; i < topDown.size(); i += 4)
        topDown[i] = 255;
    try {
        assetgen::writePng(path, picture.width, picture.height, topDown);
    } catch (const std::exception& error) {
        // A picture for looking at, not for the test's verdict.
        std::fprintf(stderr, "screenshot not written: %s\n", error.what());
    }
}

std::string screenshotFolder() {
    const std::string folder = std::string(HOLLOWBRAKE_BUILD_DIR) + "/screenshots";
    std::filesystem::create_directories(folder);
    return folder;
}

void resizeTestWindow(int width, int height) {
    GLFWwindow* window = glfwGetCurrentContext();
    ASSERT_NE(window, nullptr);
    // This is only a request; the new size shows up once the window system has answered and the
    // events are processed, hence the loop.
    glfwSetWindowSize(window, width, height);
    // Each round waits at most 10 ms for an event, so the 200 rounds give up after about two
    // seconds.
    for (int attempt = 0; attempt < 200; ++attempt) {
        glfwPollEvents();
        int w = 0, h = 0;
        glfwGetFramebufferSize(window, &w, &h);
        if (w == width && h == height) {
            // The driver picks up the new drawable size when the context is made
            // current again; a swap makes it settle.
            glfwSwapBuffers(window);
            glfwMakeContextCurrent(nullptr);
            glfwMakeContextCurrent(window);
            return;
        }
        glfwWaitEventsTimeout(0.01);
    }
    // This ends only the helper; a caller that must not go on with the old size has to check for
    // the fatal failure itself.
    FAIL() << "the test window never reached " << width << " x " << height;
}

} // namespace testsupport
