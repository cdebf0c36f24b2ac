/*
 * Measures rendering passes with a scoped timer that drains the OpenGL queue at both ends and
 * reads a steady clock. Each PassTimer adds its milliseconds to the shared frameTimings, where
 * several timers of one pass sum up until resetFrameTimings is called. With timing switched off, a
 * timer touches neither OpenGL nor the clock.
 */
#include "FrameProfiler.h"

#include <chrono>

#include <GL/glew.h>

#include "FrameRenderState.h"

namespace Brisvane {

FrameTimings frameTimings;

namespace {
double nowSeconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}
} // namespace

const char* framePassName(FramePass pass) {
    switch (pass) {
    case FramePass::ShadowClear: return "shadow clear";
    case FramePass::ShadowCasters: return "shadow casters";
    case FramePass::ViewClear: return "view clear";
    case FramePass::DepthPrepass: return "depth pre-pass";
    case FramePass::Opaque: return "opaque objects";
    case FramePass::Sky: return "sky";
    case FramePass::WoolEyeSlices: return "wool eye slices";
    case FramePass::WoolLightSlices: return "wool light slices";
    case FramePass::WoolComposition: return "wool composition";
    case FramePass::Dust: return "dust";
    case FramePass::PlaceOverlay: return "place overlay";
    case FramePass::Display: return "display";
    case FramePass::Composition: return "composition";
    case FramePass::Swap: return "swap";
    case FramePass::Count: break;
    }
    return "unknown";
}

void resetFrameTimings() { frameTimings = FrameTimings{}; }

// The switch is read once here, so flipping it during a pass cannot make the destructor use a
// start time that was not taken.
PassTimer::PassTimer(FramePass timedPass, int timedView)
    : pass(timedPass), view(timedView), active(frameRenderState.passTiming) {
    if (!active)
        return;
    // Whatever was queued before belongs to an earlier pass.
    glFinish();
    startSeconds = nowSeconds();
}

PassTimer::~PassTimer() {
    if (!active)
        return;
    // Waits until the pass's own commands are done; otherwise little more than their submission
    // would be timed.
    glFinish();
    const double milliseconds = (nowSeconds() - startSeconds) * 1000.0;
    frameTimings.passMilliseconds[static_cast<int>(pass)] += milliseconds;
    // A 2 ms opaque pass of view 0 goes into both sums, one with view -1 only into the pass total.
    if (pass == FramePass::Opaque && view >= 0 && view < maxTimedViews)
        frameTimings.opaqueMillisecondsByView[view] += milliseconds;
}

} // namespace Brisvane
