/*
 * Shares one hidden GL context among the tests of a process and reads driver state back for their
 * checks. The first GlTest::SetUp creates the window and loads the entry points through
 * makeGlContextCurrent; once the window exists, later calls only make it current again. GL's error
 * flags are emptied before a test body runs and looked at after it, so an error is charged to the
 * test that raised it.
 */
#include "GlTestContext.h"

#include <chrono>
#include <thread>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

namespace testsupport {

namespace {
// Null until a window has been created, which also tells TearDown whether there is a context to
// query.
GLFWwindow* testWindow = nullptr;
}

void makeGlContextCurrent() {
    if (testWindow) {
        glfwMakeContextCurrent(testWindow);
        return;
    }
    // A display that is busy accepting another test's connection can refuse one
    // now and then; try a few times before calling it missing.
    bool started = false;
    // At most five tries with a 200 ms pause after each failure, so a missing display costs about
    // one second.
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        started = glfwInit() == GLFW_TRUE;
        if (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(started) << "GLFW cannot start: is there a display (run under xvfb-run)?";
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    testWindow = glfwCreateWindow(64, 64, "test", nullptr, nullptr);
    ASSERT_NE(testWindow, nullptr) << "no OpenGL 3.3 core context";
    glfwMakeContextCurrent(testWindow);
    glewExperimental = GL_TRUE;
    ASSERT_EQ(glewInit(), GLEW_OK);
    // GLEW's experimental start-up may leave an error behind.
    while (glGetError() != GL_NO_ERROR) {
    }
}

GLint glInteger(GLenum name) {
    // Stays -1 if GL rejects the query, so a failed read is not mistaken for a real zero.
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

GLint textureLevelParameter(GLenum target, GLint level, GLenum name) {
    GLint value = -1;
    glGetTexLevelParameteriv(target, level, name, &value);
    return value;
}

GLint textureParameter(GLenum target, GLenum name) {
    GLint value = -1;
    glGetTexParameteriv(target, name, &value);
    return value;
}

void expectLinearAndClamped(GLenum target) {
    EXPECT_EQ(textureParameter(target, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(target, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(target, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(textureParameter(target, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    if (target != GL_TEXTURE_2D) {
        EXPECT_EQ(textureParameter(target, GL_TEXTURE_WRAP_R), GL_CLAMP_TO_EDGE);
    }
}

void GlTest::SetUp() {
    // A failed ASSERT leaves only the function it stands in; this wrapper ends SetUp as well,
    // before any GL call is made without a context.
    ASSERT_NO_FATAL_FAILURE(makeGlContextCurrent());
    while (glGetError() != GL_NO_ERROR) {
    }
}

void GlTest::TearDown() {
    if (testWindow) {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the test left a GL error behind";
    }
}

} // namespace testsupport
