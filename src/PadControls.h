#pragma once

#include <array>
#include <optional>

#include "PlayerInput.h"

namespace Brisvane {

// A player's pad read as the sheep's controls: what it asks for along each of
// the two push directions. Controls resting near their rest position count as
// untouched, so that a pad lying on the table pushes nothing and leaves that
// direction to the keys.

namespace PadTuning {

// How far a stick may stray from its centre and still count as untouched;
// sticks never rest exactly at 0.
constexpr float stickDeadZone = 0.2f;
// The same for a trigger, as a share of its travel: triggers rest against a
// stop, so less of their short travel is given up.
constexpr float triggerDeadZone = 0.1f;
// An axis of an unknown joystick that rests at least this far from its
// centre rests at an end of its range: a trigger or a pedal, which rest
// against their stop within a few hundredths of the end.
constexpr float endRest = 0.9f;

} // namespace PadTuning

// `value` (-1 to 1) with a dead zone of `deadZone` around 0 taken out: 0
// within it, and beyond it rescaled so that the end of the travel (±1) is
// still ±1. Values beyond ±1 count as ±1.
float withoutDeadZone(float value, float deadZone);

// What a pad asks for: forward +1 (back -1) and left +1 (right -1). A
// direction is empty while every control of the pad for it is in its dead
// zone; the player's keys then keep that direction.
struct PadInput {
    std::optional<float> forward;
    std::optional<float> side;
};

// A pad GLFW knows the layout of. Left/right from the left stick's x and the
// d-pad's left and right; forward from the right trigger or the left stick
// pushed up, back from the left trigger or the stick pulled down, so that the
// two triggers act as one axis (both held cancel out). The controls of a
// direction add up, within -1 to 1.
PadInput gamepadInput(const GLFWgamepadstate& state);

// Where axes 0 to 2 of a joystick without a gamepad mapping rested when it
// appeared (the controls read axes 0 and 2).
using AxisRests = std::array<float, 3>;

// A joystick without a gamepad mapping, `count` axes: left/right from the
// negated axis 0 (when it has one), forward/back from the negated axis 2 (when
// it has three). Each axis is measured from where it rests (`rests`): a
// centred one as it reads, one resting at an end (a trigger resting at -1) as
// its way from there, 0 at rest and ±1 at the other end.
PadInput joystickInput(const float* axes, int count, const AxisRests& rests);

// One player's pad, read every frame. It keeps what is known about the pad
// only from watching it since it was plugged in: where an unknown joystick's
// axes rest, and whether a gamepad has each trigger. A pad plugged in, pulled
// out or swapped for another kind is noticed at the next read.
class PadReader {
public:
    // What joystick `joystick` of `source` asks for now (nothing when none is present).
    PadInput read(const IPlayerInput& source, int joystick);

private:
    enum class Seen { nothing, gamepad, joystick };

    PadInput readGamepad(GLFWgamepadstate state);

    Seen seen = Seen::nothing;
    // GLFW reports a trigger that a pad's mapping lacks as exactly 0, half
    // pressed; so a trigger counts once it has read anything else.
    std::array<bool, 2> hasTrigger{}; // left, right
    AxisRests rests{};
    int axisCount = 0; // of the joystick the rests were taken from
};

} // namespace Brisvane
