#pragma once

#include <climits>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "FrameBuffer.h"
#include "RenderTexture.h"

namespace Brisvane {

class Camera;
class FullViewQuadDrawer;

// One player's picture: the camera's matrices and the off-screen target that the
// per-player pass renders into. The position in the view list is the player index.
struct PlayerView {
    Camera* camera = nullptr;                     // not owned
    glm::mat4 viewMatrix{1.0f};                   // written by the camera on every update
    glm::mat4 projectionMatrix{1.0f};             // written by the camera when it is created
    std::unique_ptr<RenderTexture> colourTexture; // RGBA, 8 bits per channel
    std::unique_ptr<RenderTexture> depthTexture;  // 24-bit depth, 8-bit stencil
    std::unique_ptr<FrameBuffer> frameBuffer;     // colour attachment 0 + depth
    int index = 0;                                // list length when the view was created
};

// A window rectangle in normalised device coordinates; all zero means none.
struct ViewRect {
    float top = 0.0f, bottom = 0.0f, left = 0.0f, right = 0.0f;
};

// Where player `player` of `playerCount` appears: the whole window for one
// player, stacked halves for two, quarters for three or four; player 0 at the
// bottom. Players without a place get the all-zero rectangle.
ViewRect viewRectFor(int playerCount, int player);

// The window viewport (pixels, y from the bottom) of a rectangle, computed in
// floats and truncated. The all-zero rectangle gives an empty viewport.
ViewportRect viewportFor(const ViewRect& rect, int windowWidth, int windowHeight);

// The lines between the players' rectangles of a window of that size, each
// `thickness` pixels across and centred on its seam (pixels, y from the
// bottom): none for one player, the middle row for two, a cross for three
// or four.
struct ViewSeams {
    ViewportRect lines[2];
    int count = 0;
};
ViewSeams viewSeams(int playerCount, int windowWidth, int windowHeight, int thickness);

// The size every player view renders at: the window, with half its height
// (integer division, at least one pixel) when two players share it.
struct TargetSize {
    int width = 0, height = 0;
};
TargetSize renderTargetSize(int windowWidth, int windowHeight, int playerCount);

// The largest view target the current context's driver can draw into, per
// axis: its largest texture, render buffer and viewport ({INT_MAX, INT_MAX}
// where it tells nothing).
TargetSize largestRenderTarget();
// The part of a target of `size` that a view renders into at `scale` (0..1]:
// each side scaled and rounded, at least one pixel.
TargetSize scaledTargetSize(const TargetSize& size, float scale);
// The width-to-height ratio of every player's picture in a window of that size.
float viewAspect(int windowWidth, int windowHeight, int playerCount);

// Keeps the player views and composes them onto the window. Despite the name
// it holds views, not cameras: each camera writes its own view's matrices.
class CameraManager {
public:
    CameraManager();
    ~CameraManager();
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    // Builds the composition's quad drawer (the Passthrough program). Called
    // once with the context current, before any camera exists.
    void initViews();
    // Appends a view with its own colour and depth textures and frame buffer at the render-target size (as large as the other views'). The
    // reference is valid until the list changes again.
    PlayerView& addView(Camera* camera, const glm::mat4& view, const glm::mat4& projection, int index);
    // Erases the view at `position` and releases its GL objects; the views
    // behind it move one place forward. Positions outside the list are ignored.
    void removeView(int position);
    // The rectangle of player `player` for the launch settings' player count.
    // A negative player is a programming error and stops the program.
    void getViewRect(int player, float& top, float& bottom, float& left, float& right) const;
    // Renders every view, and those added later, into the part of its target
    // that `scale` (0..1] gives; 1 is the whole target. The camera manager is
    // the one keeper of the scale: the views' draw areas follow from it, and
    // whatever draws at it asks getRenderScale.
    void setRenderScale(float scale);
    // The scale the views render at now; 1 until set.
    float getRenderScale() const { return renderScale; }
    // Player `player`'s view; the player must be below the number of views.
    PlayerView& viewOf(int player) { return views[static_cast<size_t>(player)]; }
    // The size of the window's framebuffer that the views are composed onto:
    // the launch size until told otherwise. A new size gives every view the
    // draw area and the projection's aspect of that size; the targets grow
    // to the largest size seen and never shrink, so that a window resized
    // back and forth allocates nothing after its largest size.
    void setFramebufferSize(int width, int height);
    TargetSize getFramebufferSize() const;
    // The size of every view's textures for a window (framebuffer) of this
    // size: the render-target size for the player count, capped at the
    // largest texture and viewport the driver allows (read by initViews).
    TargetSize viewTargetSize(int windowWidth, int windowHeight) const;
    // Caps the views' textures at `limit` instead of the driver's largest
    // (which initViews reads): a way to see a window larger than the driver
    // allows without making one.
    void setTargetLimit(const TargetSize& limit) { targetLimit = limit; }
    // Draws every view's colour texture into its window rectangle; a view
    // rendered at a lower scale is stretched onto it with linear filtering.
    void composeViews();
    // Releases all views and the composition's drawer while the context
    // exists; the framebuffer size is the launch size again.
    void releaseViews();

    std::vector<PlayerView> views;

private:
    // True when the composition copies the view into `target` rather than
    // drawing the textured quad: always for a view drawn into part of its
    // target, else where the copy shortcut is on and the copy fits.
    static bool isCopied(const PlayerView& view, const ViewportRect& target);
    // True when a frame-buffer copy of the view into `target` gives exactly
    // the pixels the textured quad would.
    static bool copyFits(const PlayerView& view, const ViewportRect& target);
    // Copies the view's colour into the window rectangle `target`, stretched
    // with linear filtering unless the sizes match.
    static void copyIntoWindow(const PlayerView& view, const ViewportRect& target);
    // Repeats the last column and row the view drew just outside its draw
    // area, so that a linear stretch reads no stale pixels at its edges.
    static void extendDrawnEdges(const PlayerView& view);

    // The part of each target that the views draw into now.
    TargetSize drawnSize() const;
    // Gives every view targets of `size`, and this size to the views added later.
    void resizeTargets(const TargetSize& size);

    TargetSize framebufferSize; // 0 x 0 until set: the launch size
    TargetSize targetSize;      // of every view's textures; 0 x 0 until a view exists
    TargetSize targetLimit{INT_MAX, INT_MAX}; // the driver's largest, per axis
    float renderScale = 1.0f;   // the views' share of their size in each direction, (0, 1]
    std::unique_ptr<FullViewQuadDrawer> composition; // the views' textured quads; null until initViews
};

extern CameraManager cameraManager;

} // namespace Brisvane
