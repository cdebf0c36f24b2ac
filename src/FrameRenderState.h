#pragma once

namespace Brisvane {

// Ways of drawing the same picture with less work. All are on in the game;
// switched off, the passes draw everything in full, which is what the picture
// tests compare the shortcuts against.
struct RenderShortcuts {
    // The shadows of casters that do not move are drawn once and kept; each
    // frame only the rectangles of the moving casters are restored and redrawn.
    bool cachedStaticShadows = true;
    // Each view first gets the depth of its opaque meshes, so that the costly
    // lit shading runs only on the pixels that stay visible.
    bool depthPrepass = true;
    // The wool's slices, clears and composition cover only the fleece's own
    // pixels instead of the whole slice cube's.
    bool tightFurSlices = true;
    // A view that the game covers with an opaque image every frame is only
    // cleared: nothing of the scene beneath could show.
    bool skipCoveredViews = true;
    // The views reach the window by frame-buffer copies instead of textured
    // quads where that gives the same pixels, and the window is cleared only
    // when some of it shows no view.
    bool copiedComposition = true;
    // A mesh's runs of triangles that lie wholly outside a view are not
    // drawn (the vertex count still counts the whole mesh).
    bool culledMeshRuns = true;
    // Below full render scale, where the wool is lit by its sheep's light
    // volume: the volumes are filled before the first view, the wool waits
    // until every view holds its opaque picture, and its slices go back to
    // front straight over the view instead of through an eye buffer and a
    // composition, so that nothing drawn this frame is read back before the
    // window's composition.
    bool heldBackWool = true;
    // Below full scale, the copies of one mesh and texture that a view
    // shows (the trees of one kind, a sheep's legs) go to the driver as one
    // instanced draw per level, each copy still culled and levelled alone.
    bool instancedCopies = true;

    // Every shortcut off: the passes draw everything in full.
    static RenderShortcuts none() {
        RenderShortcuts off;
        off.cachedStaticShadows = off.depthPrepass = off.tightFurSlices = off.skipCoveredViews =
            off.copiedComposition = off.culledMeshRuns = off.heldBackWool = off.instancedCopies = false;
        return off;
    }
};

// How the frames are drawn, beyond the light and the debug keys' render
// settings: one value, so that whoever changes it (a test, the benchmark) can
// save and put back all of it at once. It holds settings only: the render
// scale is the camera manager's (CameraManager::getRenderScale), and what a
// pass tells the materials while it draws is in PassFlags. Who writes and who
// reads each field:
//
//   shortcuts              written by tests and the benchmark (the game keeps
//                          them all on); read by the passes, Material,
//                          Material3D and the view composition.
//   passTiming             written by the frame benchmark; read by PassTimer.
struct FrameRenderState {
    RenderShortcuts shortcuts;
    // Whether the passes' times are measured (see PassTimer); never in play.
    bool passTiming = false;
};
extern FrameRenderState frameRenderState;

} // namespace Brisvane
