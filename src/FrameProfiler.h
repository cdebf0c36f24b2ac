#pragma once

namespace Brisvane {

// The parts of a frame that the pass timing tells apart.
enum class FramePass {
    ShadowClear,      // clearing the shadow map, or restoring it from the kept depth
    ShadowCasters,    // the casters' depth drawn into the shadow map or the kept depth
    ViewClear,        // clearing each player's view
    DepthPrepass,     // the opaque meshes' depth, before they are shaded
    Opaque,           // the lit, shadowed meshes of every view
    Sky,              // the sky box
    WoolEyeSlices,    // fur slices into the eye buffer
    WoolLightSlices,  // fur slices into the light buffer, or the sheep's light volume filled
    WoolComposition,  // the eye buffer blended over the view
    Dust,             // the particles
    PlaceOverlay,     // the place images of finished players
    Composition,      // the views copied into the window
    Display,          // the race's display and map drawn over the window
    Swap,             // the buffer swap
    Count
};

constexpr int framePassCount = static_cast<int>(FramePass::Count);
constexpr int maxTimedViews = 4;

// A short printable name of the pass, e.g. "shadow casters".
const char* framePassName(FramePass pass);

// Pass timing: off by default (frameRenderState.passTiming). When on, every timed section waits for the GL
// driver to finish before and after it (glFinish), so the time spent in each
// pass is its own, at the cost of the overlap between passes. Used by the
// frame benchmark, never in normal play.
struct FrameTimings {
    double passMilliseconds[framePassCount] = {};
    double opaqueMillisecondsByView[maxTimedViews] = {};
};
extern FrameTimings frameTimings;

// Sets every accumulated time back to 0.
void resetFrameTimings();

// Adds the time from its construction to its destruction to one pass (and,
// for the opaque meshes, to one view) while pass timing is on; does nothing
// otherwise. Needs a current GL context when timing is on.
class PassTimer {
public:
    explicit PassTimer(FramePass pass, int view = -1);
    ~PassTimer();
    PassTimer(const PassTimer&) = delete;
    PassTimer& operator=(const PassTimer&) = delete;

private:
    FramePass pass;
    int view;
    bool active; // timing was on when the section began
    double startSeconds = 0.0;
};

} // namespace Brisvane
