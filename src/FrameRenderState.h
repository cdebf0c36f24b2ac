#pragma once

namespace Brisvane {

class ShadowCache;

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

    // Every shortcut off: the passes draw everything in full.
    static RenderShortcuts none() {
        RenderShortcuts off;
        off.cachedStaticShadows = off.depthPrepass = off.tightFurSlices = off.skipCoveredViews =
            off.copiedComposition = off.culledMeshRuns = false;
        return off;
    }
};

// How this frame is drawn, beyond the light and the debug keys' render
// settings: one value, so that whoever changes it (a test, the benchmark) can
// save and put back all of it at once. Who writes and who reads each field:
//
//   shortcuts              written by tests and the benchmark (the game keeps
//                          them all on); read by the passes, Material,
//                          Material3D and the view composition.
//   renderScale            written by CameraManager::setRenderScale, which
//                          also resizes the views (the engine passes the
//                          governor's choice each frame); read by Material
//                          (shadow samples) and Material3D (wool slices).
//   passTiming             written by the frame benchmark; read by PassTimer.
//   viewDepthPrepared      written by renderPlayerViews around each view it
//                          draws; read by Material::draw.
//   shadowCasterCollector  written by renderShadowPass while it walks the
//                          casters for the shadow cache; read by
//                          Material::drawShadow.
struct FrameRenderState {
    RenderShortcuts shortcuts;
    // The views' share of the window's size in each direction, (0, 1].
    float renderScale = 1.0f;
    // Whether the passes' times are measured (see PassTimer); never in play.
    bool passTiming = false;
    // True while a view is drawn after its depth pre-pass: opaque meshes then
    // test their depth as less-or-equal, since their own depth is already there.
    bool viewDepthPrepared = false;
    // Set while the shadow pass walks the objects with the shadow cache in
    // use: materials hand their casters to it instead of drawing them at once.
    ShadowCache* shadowCasterCollector = nullptr;
};
extern FrameRenderState frameRenderState;

} // namespace Brisvane
