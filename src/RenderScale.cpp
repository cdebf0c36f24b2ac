#include "RenderScale.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace Brisvane {

namespace {
// The ladder of scales, each about 0.84 of the one before per axis.
constexpr float scaleLadder[] = {1.0f, 0.84f, 0.71f, 0.6f, 0.5f, 0.42f, 0.35f, 0.3f, 0.25f};

// No two changes closer together than this.
constexpr double minimumSecondsBetweenChanges = 0.5;
// Raising waits this long at a level, and for this many frames, to judge it.
constexpr double secondsBeforeRaising = 1.0;
constexpr size_t framesBeforeRaising = 8;
// Lowering aims this far under the target, raising only happens when the
// next level up is expected this far under it: the gap between the two keeps
// a steady scene from moving back and forth.
constexpr double lowerAim = 0.9;
constexpr double raiseMargin = 0.8;
// A level left again within this time after raising to it is held off.
constexpr double shortStaySeconds = 3.0;
constexpr double firstHoldSeconds = 5.0;
// Frames kept for judging the current level.
constexpr size_t keptFrames = 32;
} // namespace

std::vector<float> renderScaleLevels(int playerCount) {
    // Three and four players render each view at the window's size and show
    // it in a quarter: half the shown width is a quarter of the rendered one.
    const float floorScale = playerCount >= 3 ? 0.25f : 0.5f;
    std::vector<float> levels;
    for (float scale : scaleLadder)
        if (scale >= floorScale)
            levels.push_back(scale);
    return levels;
}

RenderScaleSetting parseRenderScaleSetting(const char* value) {
    RenderScaleSetting setting;
    if (value == nullptr || std::strcmp(value, "auto") == 0)
        return setting;
    char* end = nullptr;
    errno = 0;
    const double scale = std::strtod(value, &end);
    const bool number = end != value && *end == '\0' && errno == 0;
    if (number && scale > 0.0 && scale <= 1.0) {
        setting.governed = false;
        setting.pinnedScale = static_cast<float>(scale);
        return setting;
    }
    setting.message = std::string("HOLLOWBRAKE_RENDER_SCALE=\"") + value +
                      "\" is neither \"auto\" nor a number above 0 and at most 1; the render scale follows "
                      "the frame time";
    return setting;
}

RenderScaleGovernor::RenderScaleGovernor(std::vector<float> scaleLevels, double targetSeconds)
    : levels(std::move(scaleLevels)), target(targetSeconds) {
    if (levels.empty())
        levels.push_back(1.0f);
    raiseHeldUntil.assign(levels.size(), 0.0);
    holdSeconds.assign(levels.size(), firstHoldSeconds);
    sinceChange.reserve(keptFrames);
}

void RenderScaleGovernor::pin(float scale) {
    isPinned = true;
    pinnedScale = scale;
}

float RenderScaleGovernor::scale() const { return isPinned ? pinnedScale : levels[level]; }

void RenderScaleGovernor::recordFrame(double seconds) {
    if (isPinned || !(seconds >= 0.0))
        return;
    // The first frame after start-up measures the loading too.
    if (!firstFrameSeen) {
        firstFrameSeen = true;
        return;
    }
    clock += seconds;
    if (sinceChange.size() == keptFrames)
        sinceChange.erase(sinceChange.begin());
    sinceChange.push_back(seconds);
    if (clock - lastChange < minimumSecondsBetweenChanges)
        return;

    if (tooSlow() && level + 1 < levels.size()) {
        // Frame time falls with the pixels, the square of the scale: go down
        // at once to the level expected to fit, at least one step.
        const double latest = std::min(sinceChange[sinceChange.size() - 1], sinceChange[sinceChange.size() - 2]);
        const double wanted = levels[level] * std::sqrt(target * lowerAim / latest);
        size_t next = level + 1;
        while (next + 1 < levels.size() && levels[next] > wanted)
            ++next;
        // Left soon after raising to it: this level is just too heavy.
        if (raisedAt >= 0.0 && clock - raisedAt < shortStaySeconds) {
            raiseHeldUntil[level] = clock + holdSeconds[level];
            holdSeconds[level] *= 2.0;
        }
        raisedAt = -1.0;
        changeTo(next);
    } else if (level > 0 && clock - lastChange >= secondsBeforeRaising && roomForNextLevelUp() &&
               clock >= raiseHeldUntil[level - 1]) {
        raisedAt = clock;
        changeTo(level - 1);
    }
}

bool RenderScaleGovernor::tooSlow() const {
    // Two frames in a row over the target: a single long frame (a stall, a
    // shader compiled on first use) is not enough.
    const size_t n = sinceChange.size();
    return n >= 2 && sinceChange[n - 1] > target && sinceChange[n - 2] > target;
}

bool RenderScaleGovernor::roomForNextLevelUp() const {
    if (sinceChange.size() < framesBeforeRaising)
        return false;
    // The median of the latest frames of this level, grown by the next
    // level's pixels. Copied into a fixed array: nothing allocated per frame.
    std::array<double, framesBeforeRaising> latest;
    std::copy(sinceChange.end() - static_cast<std::ptrdiff_t>(framesBeforeRaising), sinceChange.end(),
              latest.begin());
    std::nth_element(latest.begin(), latest.begin() + latest.size() / 2, latest.end());
    const double median = latest[latest.size() / 2];
    const double growth = static_cast<double>(levels[level - 1]) / levels[level];
    return median * growth * growth <= target * raiseMargin;
}

void RenderScaleGovernor::changeTo(size_t next) {
    level = next;
    lastChange = clock;
    sinceChange.clear();
}

} // namespace Brisvane
