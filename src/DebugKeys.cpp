/*
 * Turns key presses into changes of the global render switches and texture filters and prints the
 * resulting state. GLFW calls keyCallback while events are processed, so a change lands between
 * frames rather than in the middle of drawing. The filter helpers only compute a successor;
 * keyCallback stores it before calling applyTextureFilters, which is passed no arguments.
 */
#include "DebugKeys.h"

#include <iostream>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "GameObject.h"
#include "RenderPasses.h"

namespace Brisvane {

namespace {

const char* onOff(bool on) { return on ? "on" : "off"; }

void printFilters() {
    std::cout << "Sampling Method is now (" << samplingMethodName(magFilter) << ", "
              << samplingMethodName(minFilter) << ")" << std::endl;
}

} // namespace

std::string samplingMethodName(unsigned int filter) {
    switch (filter) {
    case GL_NEAREST: return "GL_NEAREST";
    case GL_LINEAR: return "GL_LINEAR";
    case GL_NEAREST_MIPMAP_NEAREST: return "GL_NEAREST_MIPMAP_NEAREST";
    case GL_LINEAR_MIPMAP_NEAREST: return "GL_LINEAR_MIPMAP_NEAREST";
    case GL_NEAREST_MIPMAP_LINEAR: return "GL_NEAREST_MIPMAP_LINEAR";
    case GL_LINEAR_MIPMAP_LINEAR: return "GL_LINEAR_MIPMAP_LINEAR";
    default: return "unknown";
    }
}

// The parameters hide the globals of the same names, so the result depends on the arguments alone.
// Both plain filters enter the cycle at the same point: with magFilter GL_LINEAR, five presses
// from GL_LINEAR lead through the four mipmap filters and back to GL_LINEAR.
unsigned int nextMinFilter(unsigned int minFilter, unsigned int magFilter) {
    switch (minFilter) {
    case GL_NEAREST:
    case GL_LINEAR: return GL_NEAREST_MIPMAP_NEAREST;
    case GL_NEAREST_MIPMAP_NEAREST: return GL_LINEAR_MIPMAP_LINEAR;
    case GL_LINEAR_MIPMAP_LINEAR: return GL_LINEAR_MIPMAP_NEAREST;
    case GL_LINEAR_MIPMAP_NEAREST: return GL_NEAREST_MIPMAP_LINEAR;
    case GL_NEAREST_MIPMAP_LINEAR: return magFilter;
    default: return minFilter;
    }
}

unsigned int toggledMagFilter(unsigned int magFilter) {
    switch (magFilter) {
    case GL_NEAREST: return GL_LINEAR;
    case GL_LINEAR: return GL_NEAREST;
    default: return magFilter;
    }
}

void keyCallback(GLFWwindow*, int key, int, int action, int) {
    // A held key also sends GLFW_REPEAT, which would flip a switch over and over; releases are
    // dropped too.
    if (action != GLFW_PRESS)
        return;
    switch (key) {
    case GLFW_KEY_F3:
        wireframeMode = !wireframeMode;
        std::cout << "wireframe mode " << onOff(wireframeMode) << std::endl;
        break;
    case GLFW_KEY_F4:
        // minFilter is left alone here, even when it equals the old magFilter.
        magFilter = toggledMagFilter(magFilter);
        applyTextureFilters();
        printFilters();
        break;
    case GLFW_KEY_F5:
        minFilter = nextMinFilter(minFilter, magFilter);
        applyTextureFilters();
        printFilters();
        break;
    case GLFW_KEY_F8:
        cullingEnabled = !cullingEnabled;
        std::cout << "culling " << onOff(cullingEnabled) << std::endl;
        break;
    case GLFW_KEY_F9:
        particleBlending = !particleBlending;
        furBlending = !furBlending;
        // Both flags flip separately, and the printed word is that of particleBlending.
        std::cout << "Blending " << onOff(particleBlending) << std::endl;
        break;
    default:
        break;
    }
}

void installDebugKeys(GLFWwindow* window) {
    // GLFW keeps one key callback per window, so this replaces one set earlier.
    if (window)
        glfwSetKeyCallback(window, keyCallback);
}

} // namespace Brisvane
