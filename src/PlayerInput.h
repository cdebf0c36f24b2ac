#pragma once

// Only the key names and the gamepad state; whoever draws includes its own GL loader.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace Brisvane {

// The driving keys of each player: forward, back, left, right.
constexpr int playerKeys[4][4] = {
    {GLFW_KEY_W, GLFW_KEY_S, GLFW_KEY_A, GLFW_KEY_D},
    {GLFW_KEY_UP, GLFW_KEY_DOWN, GLFW_KEY_LEFT, GLFW_KEY_RIGHT},
    {GLFW_KEY_KP_8, GLFW_KEY_KP_5, GLFW_KEY_KP_4, GLFW_KEY_KP_6},
    {GLFW_KEY_I, GLFW_KEY_K, GLFW_KEY_J, GLFW_KEY_L},
};

// Where the sheep read their players' keys and joysticks. The game reads the
// window's keys and GLFW's joysticks; a test that drives the race puts its
// own source in their place, so its input takes exactly the path of real keys
// through the sheep's controls.
class IPlayerInput {
public:
    virtual ~IPlayerInput() = default;

    // True while the GLFW key `key` is held down.
    virtual bool isKeyDown(int key) const = 0;
    // The axes of joystick `joystick` (0 to 15) and their number in `count`;
    // null with count 0 when that joystick is not present.
    virtual const float* joystickAxes(int joystick, int& count) const = 0;
    // True, with `state` filled in, when joystick `joystick` (0 to 15) is
    // present and GLFW has a gamepad mapping for it: its sticks and triggers
    // from -1 to 1 (a released trigger at -1, an element the pad lacks at 0)
    // and its buttons. False, `state` undefined, otherwise.
    virtual bool gamepadState(int joystick, GLFWgamepadstate& state) const = 0;
};

// The source the sheep read now: GLFW's unless one was installed.
const IPlayerInput& playerInput();
// Installs `source` (not owned; it must outlive its use), or GLFW's again when null.
void setPlayerInput(const IPlayerInput* source);

} // namespace Brisvane
