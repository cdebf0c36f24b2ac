#pragma once

namespace Brisvane {

// The engine's only view of the game running on it.
class IGameManager {
public:
    // Called once by engine start-up, after the physics world and the views exist.
    virtual void init() = 0;
    // Called once by engine shut-down.
    virtual void deinit() = 0;
    // Called once per simulated frame, after the physics step; dt in seconds.
    virtual void update(double dt) = 0;
    // Called once per frame after the per-player pass, before the composition.
    virtual void draw() = 0;
    virtual ~IGameManager() = default;
    // Called once per frame after the composition: draws onto the window's
    // own frame buffer at the window's resolution. Nothing by default.
    virtual void drawScreen() {}
    // Whether this frame's draw will cover the whole of player's view with an
    // opaque image, so that the per-player pass need not draw the scene
    // beneath. Asked during the per-player pass; none by default.
    virtual bool coversView(int /*player*/) const { return false; }
};

} // namespace Brisvane
