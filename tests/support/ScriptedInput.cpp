#include "ScriptedInput.h"

#include <algorithm>

namespace testsupport {

ScriptedInput::ScriptedInput() { Brisvane::setPlayerInput(this); }

ScriptedInput::~ScriptedInput() { Brisvane::setPlayerInput(nullptr); }

bool ScriptedInput::isKeyDown(int key) const { return keysDown.count(key) > 0; }

const float* ScriptedInput::joystickAxes(int joystick, int& count) const {
    count = 0;
    if (joystick < 0 || joystick >= static_cast<int>(joystickAxisCounts.size()) || joystickAxisCounts[joystick] == 0)
        return nullptr;
    count = joystickAxisCounts[joystick];
    return joystickValues[joystick].data();
}

void ScriptedInput::setKey(int key, bool down) {
    if (down)
        keysDown.insert(key);
    else
        keysDown.erase(key);
}

void ScriptedInput::setPlayerKeys(int player, int forward, int side) {
    const int* keys = Brisvane::playerKeys[player];
    setKey(keys[0], forward > 0);
    setKey(keys[1], forward < 0);
    setKey(keys[2], side > 0);
    setKey(keys[3], side < 0);
}

void ScriptedInput::releaseAll() { keysDown.clear(); }

void ScriptedInput::setJoystick(int joystick, int count, std::array<float, 4> axes) {
    joystickAxisCounts[joystick] = std::clamp(count, 0, 4);
    joystickValues[joystick] = axes;
}

} // namespace testsupport
