#pragma once

#include <array>

#include "PlayerInput.h"

namespace testsupport {

// Player input set by a test: the keys it holds and, per joystick, the axes it
// reports and, for a pad GLFW would know, its gamepad state. Installed with
// Brisvane::setPlayerInput, it reaches the sheep's controls exactly where the
// window's keys and GLFW's joysticks and gamepads would.
class ScriptedInput : public Brisvane::IPlayerInput {
public:
    // Installs this source for the sheep; the destructor puts GLFW's back.
    ScriptedInput();
    ~ScriptedInput() override;
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    bool isKeyDown(int key) const override;
    const float* joystickAxes(int joystick, int& count) const override;
    bool gamepadState(int joystick, GLFWgamepadstate& state) const override;

    // Holds or releases one key.
    void setKey(int key, bool down);
    // Holds exactly the keys of `player` (0 to 3) that `forward` (+1 forward,
    // -1 back, 0 neither) and `side` (+1 left, -1 right, 0 neither) ask for.
    void setPlayerKeys(int player, int forward, int side);
    // Releases every key.
    void releaseAll();
    // Reports `count` axes (at most 4) for joystick `joystick` (0 to 3); count 0 unplugs it,
    // also as a gamepad.
    void setJoystick(int joystick, int count, std::array<float, 4> axes);
    // Plugs in a pad with a gamepad mapping as joystick `joystick` (0 to 3), or
    // changes what it reports: `state`, and its raw axes unchanged.
    void setGamepad(int joystick, const GLFWgamepadstate& state);

private:
    std::array<bool, GLFW_KEY_LAST + 1> keysDown{}; // a fixed table: driving allocates nothing
    std::array<std::array<float, 4>, 4> joystickValues{};
    std::array<int, 4> joystickAxisCounts{};
    std::array<GLFWgamepadstate, 4> gamepads{};
    std::array<bool, 4> isGamepad{};
};

// A gamepad nobody touches: sticks centred, triggers released (-1), no button held.
GLFWgamepadstate gamepadAtRest();

} // namespace testsupport
