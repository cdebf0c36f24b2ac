#pragma once

#include <string>
#include <vector>

namespace Brisvane {

// Dynamic resolution. Each player view can be rendered at a scale s of its
// render-target size (0 < s <= 1) and stretched onto its place on the screen,
// so that a machine too slow for the full picture still keeps its frame rate.

// The frame time the governor aims at: 30 frames a second.
constexpr double renderScaleTargetSeconds = 1.0 / 30.0;

// The views' pixels the governor's floor renders, all views together: what
// the floor of a 1024 x 768 window renders (one view at half its width and
// height, or four at a quarter). A larger window then renders no more at the
// floor than that one, so it is never slower on the same machine; it is only
// stretched further onto the window.
constexpr double renderScaleFloorPixels = 1024.0 * 768.0 * 0.25;

// The scales the governor chooses from, largest first: 1, then steps of about
// 0.84 per axis (0.7 of the pixels) down to the floor. The floor is the
// smaller of two: half the width and height a view is shown at (three and
// four players render each view at the window's size and show it in a
// quarter, so their share is 0.25), and the scale at which `playerCount`
// views of `targetWidth` x `targetHeight` render renderScaleFloorPixels.
std::vector<float> renderScaleLevels(int playerCount, int targetWidth, int targetHeight);
// The same for the views of a 1024 x 768 window, where both floors agree.
std::vector<float> renderScaleLevels(int playerCount);

// What HOLLOWBRAKE_RENDER_SCALE asks for: unset or "auto" lets the governor
// choose; a number from 0.1 to 1 pins the scale. Anything else is refused with
// a message (for standard error, quoting at most the value's first 60
// characters) and the governor chooses.
struct RenderScaleSetting {
    bool governed = true;
    float pinnedScale = 1.0f;   // when not governed
    std::string message;        // non-empty when the value was refused
};
RenderScaleSetting parseRenderScaleSetting(const char* value);

// Chooses the render scale from the frame times: quickly lower when frames
// take longer than the target, slowly back up when there is time to spare,
// with at most one change in half a second and no flip-flopping between two
// levels in a steady scene. A frame's time is taken as a fixed part plus a
// part that grows with the pixels (the square of the scale); the two are
// told apart from the frames of two levels measured a little while apart (and
// the fixed share found is kept for later), so that a machine on which the
// fixed part is large still climbs as high as its frames fit. Time is only what the recorded frames add up to, so the
// governor runs the same under a scripted clock.
class RenderScaleGovernor {
public:
    // Starts at scale 1 among `levels` (largest first, starting with 1).
    explicit RenderScaleGovernor(std::vector<float> levels = {1.0f},
                                 double targetSeconds = renderScaleTargetSeconds);

    // Fixes the scale at `scale`; recorded frames no longer change it.
    void pin(float scale);
    // Chooses from `levels` from now on (the window changed size): the
    // current scale, or the nearest level below it, keeps being drawn, and
    // what was learnt of the old levels is forgotten.
    void setLevels(std::vector<float> levels);
    // The floor: the last level.
    float lowest() const { return levels.back(); }
    // Takes one frame's duration into account; the scale may change.
    void recordFrame(double seconds);
    // The scale the next frame renders at.
    float scale() const;
    bool pinned() const { return isPinned; }

private:
    void changeTo(size_t level);
    bool tooSlow() const;
    // Whether the next level up is expected to take at most `share` of the target.
    bool roomForNextLevelUp(double share) const;
    double recentMedian() const;
    // The growth of the frame time from no pixels to the full picture, told
    // from the current level's `currentSeconds` and the level drawn before,
    // if it was left lately and the two agree with a fixed part; false if not.
    bool fitPixels(double currentSeconds, double& perFullPixels) const;
    // Keeps the share of the frame that the latest fit found fixed.
    void learnFixedShare();
    // The expected frame time at `scale`, from the current level's recent
    // frames and, if it was measured lately, the level drawn before it.
    double expectedSeconds(float scale, double currentSeconds) const;

    std::vector<float> levels;
    double target;
    size_t level = 0;             // index into levels
    bool isPinned = false;
    float pinnedScale = 1.0f;
    bool firstFrameSeen = false;  // the first frame holds the loading time
    double clock = 0.0;           // seconds of recorded frames
    double lastChange = 0.0;
    std::vector<double> sinceChange; // frame times since the last change
    // Raising to a level that had to be left again soon after is held off for
    // a while, twice as long each time, so that a scene just too heavy for
    // that level does not flip between the two; unless it is now expected to
    // take far less than the target (the scene got much lighter).
    std::vector<double> raiseHeldUntil;
    std::vector<double> holdSeconds;
    double raisedAt = -1.0;       // when the current level was reached by raising
    // The level drawn before the current one: its scale, its median frame
    // time and when it was left (clock < 0: none).
    float previousScale = 0.0f;
    double previousSeconds = 0.0;
    double previousLeftAt = -1.0;
    // The share of a frame that does not grow with the pixels, as last told
    // apart; it stands in for a fit once the level drawn before is too old.
    double fixedShare = 0.0;
};

} // namespace Brisvane
