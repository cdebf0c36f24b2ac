#include "PadControls.h"

#include <algorithm>
#include <cmath>

namespace Brisvane {

namespace {

using namespace PadTuning;

constexpr int leftTrigger = 0, rightTrigger = 1;
constexpr int triggerAxes[2] = {GLFW_GAMEPAD_AXIS_LEFT_TRIGGER, GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER};

// How far a gamepad trigger (-1 released to 1 held) is pressed, 0 to 1,
// without its dead zone.
float triggerPress(float axis) { return withoutDeadZone((axis + 1.0f) * 0.5f, triggerDeadZone); }

bool isPressed(const GLFWgamepadstate& state, int button) { return state.buttons[button] == GLFW_PRESS; }

// The sum of a direction's controls, or nothing when none of them is touched.
std::optional<float> direction(float sum, bool touched) {
    if (!touched)
        return std::nullopt;
    return std::clamp(sum, -1.0f, 1.0f);
}

// The push of one raw axis (negated, as the controls read raw axes), or
// nothing while it is within its dead zone of where it rests.
std::optional<float> rawAxisPush(float value, float rest) {
    const bool restsAtEnd = std::abs(rest) >= endRest;
    // From an end, the way to the other end is 1 + |rest| long.
    const float moved = restsAtEnd ? (value - rest) / (1.0f + std::abs(rest)) : value;
    const float push = -withoutDeadZone(moved, restsAtEnd ? triggerDeadZone : stickDeadZone);
    if (push == 0.0f)
        return std::nullopt;
    return push;
}

} // namespace

float withoutDeadZone(float value, float deadZone) {
    const float magnitude = std::min(std::abs(value), 1.0f);
    if (magnitude <= deadZone)
        return 0.0f;
    return std::copysign((magnitude - deadZone) / (1.0f - deadZone), value);
}

PadInput gamepadInput(const GLFWgamepadstate& state) {
    // GLFW's sticks point y down: pushed up is -1.
    const float stickLeft = -withoutDeadZone(state.axes[GLFW_GAMEPAD_AXIS_LEFT_X], stickDeadZone);
    const float stickUp = -withoutDeadZone(state.axes[GLFW_GAMEPAD_AXIS_LEFT_Y], stickDeadZone);
    const bool padLeft = isPressed(state, GLFW_GAMEPAD_BUTTON_DPAD_LEFT);
    const bool padRight = isPressed(state, GLFW_GAMEPAD_BUTTON_DPAD_RIGHT);
    const float forwardPress = triggerPress(state.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER]);
    const float backPress = triggerPress(state.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER]);

    PadInput input;
    input.side = direction(stickLeft + (padLeft ? 1.0f : 0.0f) - (padRight ? 1.0f : 0.0f),
                           stickLeft != 0.0f || padLeft || padRight);
    input.forward = direction(stickUp + forwardPress - backPress,
                              stickUp != 0.0f || forwardPress != 0.0f || backPress != 0.0f);
    return input;
}

PadInput joystickInput(const float* axes, int count, const AxisRests& rests) {
    PadInput input;
    if (axes && count >= 1)
        input.side = rawAxisPush(axes[0], rests[0]);
    if (axes && count >= 3)
        input.forward = rawAxisPush(axes[2], rests[2]);
    return input;
}

PadInput PadReader::read(const IPlayerInput& source, int joystick) {
    GLFWgamepadstate state;
    if (source.gamepadState(joystick, state))
        return readGamepad(state);

    int count = 0;
    const float* axes = source.joystickAxes(joystick, count);
    if (!axes || count <= 0) {
        seen = Seen::nothing;
        return {};
    }
    if (seen != Seen::joystick || count != axisCount) {
        // Just plugged in (or another one): it rests as it reads now.
        seen = Seen::joystick;
        axisCount = count;
        for (size_t i = 0; i < rests.size(); ++i)
            rests[i] = static_cast<int>(i) < count ? axes[i] : 0.0f;
    }
    return joystickInput(axes, count, rests);
}

PadInput PadReader::readGamepad(GLFWgamepadstate state) {
    if (seen != Seen::gamepad) {
        seen = Seen::gamepad;
        hasTrigger = {false, false};
    }
    for (const int trigger : {leftTrigger, rightTrigger}) {
        float& axis = state.axes[triggerAxes[trigger]];
        if (axis != 0.0f)
            hasTrigger[trigger] = true;
        else if (!hasTrigger[trigger])
            axis = -1.0f; // as yet only GLFW's value for a missing trigger: as if released
    }
    return gamepadInput(state);
}

} // namespace Brisvane
