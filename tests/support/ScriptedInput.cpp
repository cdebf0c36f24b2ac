/*
 * Stands in for the keyboard and the joysticks by answering the sheep's queries from tables that a
 * test fills. Constructing the object installs it, the setters write the tables and the overridden
 * queries read them, so a value holds until it is set again. Keep one object alive at a time,
 * because the destructor clears the installed source whichever object that is.
 */
#include "ScriptedInput.h"

#include <algorithm>

namespace testsupport {

ScriptedInput::ScriptedInput() { Brisvane::setPlayerInput(this); }

ScriptedInput::~ScriptedInput() { Brisvane::setPlayerInput(nullptr); }

bool ScriptedInput::isKeyDown(int key) const {
    return key >= 0 && key < static_cast<int>(keysDown.size()) && keysDown[key];
}

const float* ScriptedInput::joystickAxes(int joystick, int& count) const {
    count = 0;
    if (joystick < 0 || joystick >= static_cast<int>(joystickAxisCounts.size()) || joystickAxisCounts[joystick] == 0)
        return nullptr;
    count = joystickAxisCounts[joystick];
    return joystickValues[joystick].data();
}

void ScriptedInput::setKey(int key, bool down) {
    if (key >= 0 && key < static_cast<int>(keysDown.size()))
        keysDown[key] = down;
}

void ScriptedInput::setPlayerKeys(int player, int forward, int side) {
    // Opposite keys are never held together: forward 1 and side -1 hold keys[0] and keys[3] and
    // release the other two.
    const int* keys = Brisvane::playerKeys[player];
    setKey(keys[0], forward > 0);
    setKey(keys[1], forward < 0);
    setKey(keys[2], side > 0);
    setKey(keys[3], side < 0);
}

void ScriptedInput::releaseAll() { keysDown.fill(false); }

bool ScriptedInput::gamepadState(int joystick, GLFWgamepadstate& state) const {
    if (joystick < 0 || joystick >= static_cast<int>(isGamepad.size()) || !isGamepad[joystick])
        return false;
    state = gamepads[joystick];
    return true;
}

void ScriptedInput::setJoystick(int joystick, int count, std::array<float, 4> axes) {
    // Four values are stored per joystick, so a count of 6 is reported as 4 and -1 as 0.
    joystickAxisCounts[joystick] = std::clamp(count, 0, 4);
    joystickValues[joystick] = axes;
    if (count <= 0)
        isGamepad[joystick] = false;
}

void ScriptedInput::setGamepad(int joystick, const GLFWgamepadstate& state) {
    gamepads[joystick] = state;
    isGamepad[joystick] = true;
}

GLFWgamepadstate gamepadAtRest() {
    GLFWgamepadstate state{};
    // GLFW's trigger axes run from -1 to 1, so the zero from the initialiser would mean half
    // pulled.
    state.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = -1.0f;
    state.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = -1.0f;
    return state;
}

} // namespace testsupport
