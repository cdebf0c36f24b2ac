// The window gets no multisampling: the composition only copies the views into
// pixel-aligned rectangles, where extra samples per pixel cannot change any
// pixel. Shown here by composing the same noisy views into a window with four
// samples per pixel and into one without, through the real composition.
#include <cstdlib>
#include <memory>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "CameraManager.h"
#include "FrameBuffer.h"
#include "LaunchSettings.h"
#include "Pixels.h"
#include "RenderPasses.h"
#include "RenderTexture.h"
#include "VertexArray.h"

using namespace Brisvane;

namespace {

constexpr int windowWidth = 320;
constexpr int windowHeight = 240;

GLFWwindow* openHiddenWindow(int samples, GLFWwindow* share) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_SAMPLES, samples);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    return glfwCreateWindow(windowWidth, windowHeight, "composition samples", nullptr, share);
}

// Every texel its own colour, so any blending of neighbours shows.
void fillWithNoise(RenderTexture& texture, unsigned seed) {
    std::vector<unsigned char> texels(static_cast<size_t>(texture.width) * texture.height * 4);
    for (unsigned char& value : texels) {
        seed = seed * 1664525u + 1013904223u;
        value = static_cast<unsigned char>(seed >> 24);
    }
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width, texture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    texels.data());
}

// Composes the views into `window`'s back buffer and reads it back.
testsupport::Picture composeInto(GLFWwindow* window) {
    glfwMakeContextCurrent(window);
    // Vertex arrays belong to one context; the viewport cache must not assume
    // the other context's viewport.
    VertexArray vertexArray;
    viewportCache = ViewportRect{-1, -1, -1, -1};
    cameraManager.composeViews();
    glFinish();
    return testsupport::readWindow(windowWidth, windowHeight);
}

class CompositionSamples : public ::testing::TestWithParam<int> {};

TEST_P(CompositionSamples, FourSamplesPerPixelGiveTheSamePicture) {
    ASSERT_TRUE(glfwInit()) << "no display";
    GLFWwindow* multisampled = openHiddenWindow(4, nullptr);
    ASSERT_NE(multisampled, nullptr);
    GLFWwindow* singleSampled = openHiddenWindow(0, multisampled);
    ASSERT_NE(singleSampled, nullptr);
    glfwMakeContextCurrent(multisampled);
    glewExperimental = GL_TRUE;
    ASSERT_EQ(glewInit(), GLEW_OK);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (glGetError() == GL_NO_ERROR) {
        GLint samples = 0;
        glGetIntegerv(GL_SAMPLES, &samples);
        ASSERT_EQ(samples, 4) << "the driver gave no multisampled window: nothing to compare";
    }

    const LaunchSettings saved = launchSettings;
    launchSettings.width = windowWidth;
    launchSettings.height = windowHeight;
    launchSettings.playerCount = GetParam();
    cameraManager.initViews();
    for (int i = 0; i < GetParam(); ++i) {
        PlayerView& view = cameraManager.addView(nullptr, glm::mat4(1.0f), glm::mat4(1.0f), i);
        fillWithNoise(*view.colourTexture, 17u + static_cast<unsigned>(i));
    }

    // The textured quads, as a multisampled window needs them (frame-buffer
    // copies cannot go into one).
    const RenderShortcuts savedShortcuts = frameRenderState.shortcuts;
    frameRenderState.shortcuts.copiedComposition = false;
    const testsupport::Picture withSamples = composeInto(multisampled);
    const testsupport::Picture without = composeInto(singleSampled);
    frameRenderState.shortcuts = savedShortcuts;
    EXPECT_EQ(withSamples.rgba, without.rgba);

    glfwMakeContextCurrent(multisampled);
    cameraManager.releaseViews();
    launchSettings = saved;
    glfwDestroyWindow(singleSampled);
    glfwDestroyWindow(multisampled);
    glfwTerminate();
}

INSTANTIATE_TEST_SUITE_P(Players, CompositionSamples, ::testing::Values(1, 2, 3, 4),
                         [](const auto& info) { return std::to_string(info.param) + "Players"; });

} // namespace
