#pragma once

namespace Brisvane {

class DeferredWool;
class ShadowCache;

// What the pass being drawn tells the materials it draws through. The flags
// hold only for the length of one pass: a PassFlagsScope sets them and puts
// back those before it when the pass ends, so none outlives its pass.
struct PassFlags {
    // True while a view is drawn after its depth pre-pass: opaque meshes then
    // test their depth as less-or-equal, since their own depth is already there.
    bool viewDepthPrepared = false;
    // Set while the shadow pass walks the objects with the shadow cache in
    // use: materials hand their casters to it instead of drawing them at once.
    ShadowCache* shadowCasterCollector = nullptr;
    // Set while a view's opaque picture is drawn with its wool held back:
    // the wool hands its draw to it instead of drawing at once.
    DeferredWool* deferredWool = nullptr;
};

// The flags of the pass being drawn; all clear outside the passes.
const PassFlags& passFlags();

// Sets the pass flags from its construction to its destruction.
class PassFlagsScope {
public:
    // A view pass: whether the view already holds its opaque depth, and
    // where its wool goes to be drawn later (null: drawn at once).
    static PassFlagsScope viewPass(bool depthPrepared, DeferredWool* deferredWool = nullptr);
    // A shadow pass whose casters go to `collector` instead of being drawn.
    static PassFlagsScope shadowPass(ShadowCache* collector);
    // Puts back the flags that held before the scope.
    ~PassFlagsScope();
    PassFlagsScope(const PassFlagsScope&) = delete;
    PassFlagsScope& operator=(const PassFlagsScope&) = delete;

private:
    explicit PassFlagsScope(const PassFlags& flags);

    PassFlags previous;
};

} // namespace Brisvane
