#pragma once

#include <array>

#include "PlayerInput.h"

namespace testsupport {

// Player input set by a test: the keys it holds and, per joystick, the axes it
// reports. Installed with Brisvane::setPlayerInput, it reaches the sheep's
// controls exactly where the window's keys and GLFW's joysticks would.
class ScriptedInput : public Brisvane::IPlayerInput {
public:
    // Installs this source for the sheep; the destructor puts GLFW's back.
    ScriptedInput();
    ~ScriptedInput() override;
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    bool isKeyDown(int key) const override;
    const float* joystickAxes(int joystick, int& count) const override;

    // Holds or releases one key.
    void setKey(int key, bool down);
    // Holds exactly the keys of `player` (0 to 3) that `forward` (+1 forward,
    // -1 back, 0 neither) and `side` (+1 left, -1 right, 0 neither) ask for.
    void setPlayerKeys(int player, int forward, int side);
    // Releases every key.
    void releaseAll();
    // Reports `count` axes (at most 4) for joystick `joystick`; count 0 unplugs it.
    void setJoystick(int joystick, int count, std::array<float, 4> axes);

private:
    std::array<bool, GLFW_KEY_LAST + 1> keysDown{}; // a fixed table: driving allocates nothing
    std::array<std::array<float, 4>, 4> joystickValues{};
    std::array<int, 4> joystickAxisCounts{};
};

} // namespace testsupport
