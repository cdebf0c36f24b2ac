// Reading a player's pad: dead zones, the gamepad layout, raw axes measured
// from where they rest, and what the reader learns while a pad stays plugged in.
#include <array>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "PadControls.h"
#include "ScriptedInput.h"

using namespace Brisvane;
using testsupport::gamepadAtRest;

namespace {

// Expects a direction of a pad's input: `expected` empty means "left to the keys".
void expectDirection(const std::optional<float>& actual, const std::optional<float>& expected, const char* what) {
    ASSERT_EQ(actual.has_value(), expected.has_value()) << what << (expected ? " should be the pad's" : " should be the keys'");
    if (expected) {
        EXPECT_NEAR(*actual, *expected, 1e-5f) << what;
    }
}

void expectInput(const PadInput& actual, std::optional<float> forward, std::optional<float> side) {
    expectDirection(actual.forward, forward, "forward");
    expectDirection(actual.side, side, "side");
}

} // namespace

TEST(WithoutDeadZone, NothingInsideAndFullStrengthAtTheEndOfTheTravel) {
    struct Case {
        float value, expected;
    };
    for (const Case c : {Case{0.0f, 0.0f}, {0.1f, 0.0f}, {0.2f, 0.0f}, {-0.2f, 0.0f}, {0.6f, 0.5f}, {-0.6f, -0.5f},
                         {1.0f, 1.0f}, {-1.0f, -1.0f}, {1.5f, 1.0f}, {-3.0f, -1.0f}}) {
        EXPECT_FLOAT_EQ(withoutDeadZone(c.value, 0.2f), c.expected) << c.value;
    }
}

// How the controls of a known pad add up per direction, and what they leave alone.
TEST(GamepadInput, ControlsOfADirectionAddUpWithinFullStrength) {
    struct Case {
        const char* name;
        std::array<float, 6> axes; // left x, left y, right x, right y, left trigger, right trigger
        bool dpadLeft, dpadRight, otherButtons;
        std::optional<float> forward, side;
    };
    const std::optional<float> keys;
    const Case cases[] = {
        {"at rest", {0, 0, 0, 0, -1, -1}, false, false, false, keys, keys},
        {"drifting sticks", {0.19f, -0.19f, 0.9f, 0.9f, -0.95f, -0.95f}, false, false, false, keys, keys},
        {"right stick and buttons do nothing", {0, 0, -1, 1, -1, -1}, false, false, true, keys, keys},
        // Half the trigger's travel: (0.5 - 0.1) / 0.9.
        {"right trigger half way", {0, 0, 0, 0, -1, 0}, false, false, false, 0.4f / 0.9f, keys},
        {"stick up and right trigger", {0, -0.6f, 0, 0, -1, 1}, false, false, false, 1.0f, keys},
        {"stick down against the right trigger", {0, 1, 0, 0, -1, 1}, false, false, false, 0.0f, keys},
        {"both triggers", {0, 0, 0, 0, 1, 1}, false, false, false, 0.0f, keys},
        {"d-pad left", {0, 0, 0, 0, -1, -1}, true, false, false, keys, 1.0f},
        {"d-pad left and stick right", {1, 0, 0, 0, -1, -1}, true, false, false, keys, 0.0f},
        {"d-pad both ways", {0, 0, 0, 0, -1, -1}, true, true, false, keys, 0.0f},
        {"stick half right", {0.6f, 0, 0, 0, -1, -1}, false, false, false, keys, -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLFWgamepadstate state{};
        std::copy(c.axes.begin(), c.axes.end(), state.axes);
        state.buttons[GLFW_GAMEPAD_BUTTON_DPAD_LEFT] = c.dpadLeft ? GLFW_PRESS : GLFW_RELEASE;
        state.buttons[GLFW_GAMEPAD_BUTTON_DPAD_RIGHT] = c.dpadRight ? GLFW_PRESS : GLFW_RELEASE;
        if (c.otherButtons)
            for (int button : {GLFW_GAMEPAD_BUTTON_A, GLFW_GAMEPAD_BUTTON_B, GLFW_GAMEPAD_BUTTON_DPAD_UP,
                               GLFW_GAMEPAD_BUTTON_DPAD_DOWN, GLFW_GAMEPAD_BUTTON_START})
                state.buttons[button] = GLFW_PRESS;
        expectInput(gamepadInput(state), c.forward, c.side);
    }
}

// Raw axes, negated as the controls read them, measured from where each rests.
TEST(JoystickInput, AxesAreMeasuredFromWhereTheyRest) {
    struct Case {
        const char* name;
        std::array<float, 3> axes;
        AxisRests rests;
        int count;
        std::optional<float> forward, side;
    };
    const std::optional<float> keys;
    const Case cases[] = {
        {"centred axes at rest", {0.15f, 0.0f, -0.15f}, {0, 0, 0}, 3, keys, keys},
        {"centred axes pushed", {0.6f, 0.0f, -0.6f}, {0, 0, 0}, 3, 0.5f, -0.5f},
        {"a trigger at rest", {0.0f, 0.0f, -1.0f}, {0, 0, -1}, 3, keys, keys},
        // Half its way from -1 to 1: (0.5 - 0.1) / 0.9, negated.
        {"a trigger half pressed", {0.0f, 0.0f, 0.0f}, {0, 0, -1}, 3, -0.4f / 0.9f, keys},
        {"a trigger fully pressed", {0.0f, 0.0f, 1.0f}, {0, 0, -1}, 3, -1.0f, keys},
        {"a pedal resting at +1, pressed", {0.0f, 0.0f, -1.0f}, {0, 0, 1}, 3, 1.0f, keys},
        {"a trigger resting near its end reaches full strength", {0.0f, 0.0f, 1.0f}, {0, 0, -0.95f}, 3, -1.0f, keys},
        {"a stick resting off centre is still a stick", {0.0f, 0.0f, 0.5f}, {0, 0, 0.5f}, 3, -3.0f / 8.0f, keys},
        {"two axes steer only", {-1.0f, 0.0f, 1.0f}, {0, 0, 0}, 2, keys, 1.0f},
        {"no axes", {1.0f, 1.0f, 1.0f}, {0, 0, 0}, 0, keys, keys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectInput(joystickInput(c.axes.data(), c.count, c.rests), c.forward, c.side);
    }
}

// What the reader learns about a pad is learnt anew whenever the pad changes.
class PadReading : public ::testing::Test {
protected:
    PadInput read() { return reader.read(input, 2); }
    void plugJoystick(std::array<float, 4> axes, int count = 4) { input.setJoystick(2, count, axes); }
    void unplug() { input.setJoystick(2, 0, {}); }

    testsupport::ScriptedInput input;
    PadReader reader;
};

TEST_F(PadReading, AJoystickRestsAsItReadsWhenItAppears) {
    plugJoystick({0.0f, 0.0f, -1.0f, 0.0f});
    expectInput(read(), std::nullopt, std::nullopt);
    plugJoystick({0.0f, 0.0f, 1.0f, 0.0f}); // the trigger squeezed
    expectInput(read(), -1.0f, std::nullopt);

    // Plugged in again with that axis centred: now it is a stick.
    unplug();
    expectInput(read(), std::nullopt, std::nullopt);
    plugJoystick({0.0f, 0.0f, 0.0f, 0.0f});
    expectInput(read(), std::nullopt, std::nullopt);
    plugJoystick({0.0f, 0.0f, -1.0f, 0.0f});
    expectInput(read(), 1.0f, std::nullopt);
}

TEST_F(PadReading, AnotherJoystickInTheSameFrameIsNoticedByItsAxisCount) {
    plugJoystick({0.0f, 0.0f, 0.0f, 0.0f}, 4);
    read();
    plugJoystick({0.0f, 0.0f, -1.0f, 0.0f}, 3); // swapped between two frames: its trigger rests at -1
    expectInput(read(), std::nullopt, std::nullopt);
}

TEST_F(PadReading, NoJoystickAsksForNothing) {
    expectInput(read(), std::nullopt, std::nullopt);
    // Another joystick number is not this player's.
    input.setJoystick(1, 4, {1.0f, 1.0f, 1.0f, 1.0f});
    expectInput(read(), std::nullopt, std::nullopt);
}

// GLFW reports a trigger that a pad's mapping lacks as exactly 0, as if half
// pressed; a real trigger reads -1 at rest and 1 held.
TEST_F(PadReading, AGamepadTriggerCountsOnceItReadsAnythingButZero) {
    GLFWgamepadstate noTriggers = gamepadAtRest();
    noTriggers.axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = 0.0f;
    noTriggers.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = 0.0f;
    input.setGamepad(2, noTriggers);
    for (int frame = 0; frame < 3; ++frame)
        expectInput(read(), std::nullopt, std::nullopt);

    // Plugged in with the right trigger held: it counts at once.
    unplug();
    read();
    GLFWgamepadstate held = gamepadAtRest();
    held.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = 1.0f;
    input.setGamepad(2, held);
    expectInput(read(), 1.0f, std::nullopt);
    // Known to be a trigger now, half way is half way: (0.5 - 0.1) / 0.9.
    GLFWgamepadstate halfWay = gamepadAtRest();
    halfWay.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = 0.0f;
    input.setGamepad(2, halfWay);
    expectInput(read(), 0.4f / 0.9f, std::nullopt);
}

TEST_F(PadReading, AGamepadIsReadByItsLayoutNotItsRawAxes) {
    plugJoystick({0.0f, 0.0f, 0.0f, 0.0f});
    input.setGamepad(2, gamepadAtRest());
    expectInput(read(), std::nullopt, std::nullopt);
    GLFWgamepadstate forward = gamepadAtRest();
    forward.axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = 1.0f;
    input.setGamepad(2, forward);
    expectInput(read(), 1.0f, std::nullopt);
}

TEST_F(PadReading, RestsAreLearntAgainAfterTheJoystickWasAGamepad) {
    plugJoystick({0.0f, 0.0f, 0.0f, 0.0f});
    read();
    input.setGamepad(2, gamepadAtRest());
    read();
    // Another pad, unknown to GLFW, with as many axes: its trigger rests at -1.
    unplug();
    plugJoystick({0.0f, 0.0f, -1.0f, 0.0f});
    expectInput(read(), std::nullopt, std::nullopt);
}
