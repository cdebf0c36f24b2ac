/*
 * Chooses where player input comes from: the installed source if there is one, otherwise an object
 * that asks GLFW on each call.
 */
#include "PlayerInput.h"

#include <GLFW/glfw3.h>

#include "Engine.h"

namespace Brisvane {

namespace {

// The keys of the engine's window (sticky keys on) and GLFW's joysticks and gamepads.
class GlfwPlayerInput : public IPlayerInput {
public:
    // With a null window every key reads as up and GLFW is not asked.
    bool isKeyDown(int key) const override { return window && glfwGetKey(window, key) == GLFW_PRESS; }

    const float* joystickAxes(int joystick, int& count) const override {
        count = 0;
        const float* axes = glfwGetJoystickAxes(GLFW_JOYSTICK_1 + joystick, &count);
        return axes;
    }

    bool gamepadState(int joystick, GLFWgamepadstate& state) const override {
        return glfwGetGamepadState(GLFW_JOYSTICK_1 + joystick, &state) == GLFW_TRUE;
    }
};

const GlfwPlayerInput glfwInput;
const IPlayerInput* installedInput = nullptr;

} // namespace

// Chosen at each call: a reference kept across setPlayerInput still reads the earlier source.
const IPlayerInput& playerInput() { return installedInput ? *installedInput : glfwInput; }

void setPlayerInput(const IPlayerInput* source) { installedInput = source; }

} // namespace Brisvane
