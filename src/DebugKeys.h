#pragma once

#include <string>

struct GLFWwindow;

namespace Brisvane {

// The name of a texture filter, "unknown" for anything else.
std::string samplingMethodName(unsigned int filter);
// The minification filter after `minFilter` in the debug key's cycle, which
// returns to `magFilter` at its end; other values stay as they are.
unsigned int nextMinFilter(unsigned int minFilter, unsigned int magFilter);
// Nearest becomes linear and linear nearest; other values stay as they are.
unsigned int toggledMagFilter(unsigned int magFilter);

// The GLFW key callback of the debug keys: F3 wireframe, F4 magnification
// filter, F5 minification filter, F8 culling, F9 fur and dust blending. Reacts
// only to presses and prints each new state.
void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);

// Makes keyCallback the key callback of `window`, once for the window's life
// (a null window gets none).
void installDebugKeys(GLFWwindow* window);

} // namespace Brisvane
