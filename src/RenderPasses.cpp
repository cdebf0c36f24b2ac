#include "RenderPasses.h"

#include <GL/glew.h>

#include "CameraManager.h"
#include "DeferredWool.h"
#include "FatalError.h"
#include "FleeceLight.h"
#include "FrameBuffer.h"
#include "FrameProfiler.h"
#include "LaunchSettings.h"
#include "PassFlags.h"
#include "RenderTexture.h"
#include "ResourceCache.h"
#include "RoundCasters.h"
#include "Shader.h"
#include "ShadowCache.h"
#include "Transform.h"

namespace Brisvane {

namespace {
// The ortho box of the light before the game sets its own.
glm::mat4 initialLightProjection() {
    glm::mat4 m(1.0f);
    const float left = -100.0f, right = 100.0f, bottom = -650.0f, top = 200.0f;
    const float zNear = -400.0f, zFar = 15.0f;
    m[0][0] = 2.0f / (right - left);
    m[1][1] = 2.0f / (top - bottom);
    m[2][2] = -2.0f / (zFar - zNear);
    m[3][0] = -(right + left) / (right - left);
    m[3][1] = -(top + bottom) / (top - bottom);
    m[3][2] = -(zFar + zNear) / (zFar - zNear);
    return m;
}
} // namespace

glm::vec3 lightDirection(0.0f, 1.0f, 1.0f);
glm::vec3 lightColor = defaultLightColor;
glm::vec3 ambientColor = defaultAmbientColor;
glm::vec3 specularColor = defaultSpecularColor;
glm::mat4 lightView = lookAt(glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
glm::mat4 lightProjection = initialLightProjection();
float shadowSampleDistance = 1000.0f;

RenderTexture* shadowDepthTexture = nullptr;
FrameBuffer* shadowFrameBuffer = nullptr;
std::shared_ptr<Shader> depthProgram;
int lightMVPLocation = -1;
ShadowCache* shadowCache = nullptr;

bool cullingEnabled = true;
bool wireframeMode = false;
bool furBlending = true;
bool particleBlending = true;
unsigned int minFilter = GL_LINEAR;
unsigned int magFilter = GL_LINEAR;

namespace {
// The frame's held-back wool, kept so that its storage is reused.
DeferredWool deferredWool;

// Clears colour and depth (and the stencil when asked) of the part of a view
// that its render scale draws into; nothing else of the target is shown.
void clearDrawArea(FrameBuffer& target, bool stencil) {
    const bool partial = target.drawWidth < target.width || target.drawHeight < target.height;
    if (partial) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, target.drawWidth, target.drawHeight);
    }
    target.bind();
    glClearColor(0.2f, 0.6f, 0.2f, 0.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (stencil ? GL_STENCIL_BUFFER_BIT : 0));
    if (partial)
        glDisable(GL_SCISSOR_TEST);
}
} // namespace

void setLightDirection(float x, float y, float z) {
    lightDirection = glm::normalize(glm::vec3(x, y, z));
    lightView = lookAt(glm::vec3(0.0f), lightDirection, glm::vec3(0.0f, 1.0f, 0.0f));
}

void initShadowMap() {
    shadowDepthTexture = new RenderTexture(shadowMapSize, shadowMapSize, RenderTexture::depthKind);
    shadowFrameBuffer = new FrameBuffer(nullptr, shadowDepthTexture, "the shadow map");
    // The game ends without a shadow map; with the driver short of memory,
    // compiling a program now could bring it down before it says so.
    if (unrecoverableFailureReported())
        return;
    depthProgram = acquireShader("resources/shaders/DepthRTT.vertexshader",
                                 "resources/shaders/DepthRTT.fragmentshader", "");
    lightMVPLocation = depthProgram->uniformLocation("lightMVP");
    shadowCache = new ShadowCache(shadowMapSize);
}

void releaseShadowMap() {
    delete shadowCache;
    shadowCache = nullptr;
    delete shadowFrameBuffer;
    shadowFrameBuffer = nullptr;
    delete shadowDepthTexture;
    shadowDepthTexture = nullptr;
    depthProgram.reset();
    lightMVPLocation = -1;
}

void renderShadowPass(const SceneDrawing& scene) {
    if (!shadowFrameBuffer)
        return;
    // Pushes the casters' depth back in proportion to their slope, so that lit
    // surfaces do not shadow themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(4.0f, 0.0f);

    if (shadowCache && frameRenderState.shortcuts.cachedStaticShadows) {
        {
            const PassFlagsScope collecting = PassFlagsScope::shadowPass(shadowCache);
            scene.shadowCasters();
        }
        shadowCache->render(*shadowFrameBuffer, lightProjection * lightView);
        return;
    }
    // Drawn in full, the map no longer holds what the cache last left in it.
    if (shadowCache)
        shadowCache->invalidate();
    {
        PassTimer timer(FramePass::ShadowClear);
        shadowFrameBuffer->clear(false, true, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    PassTimer timer(FramePass::ShadowCasters);
    scene.shadowCasters();
}

void renderPlayerViews(const SceneDrawing& scene) {
    // The offset stays enabled but is zero outside the shadow pass.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.0f, 0.0f);
    // Every view shades the round casters' shadows where they stand now.
    refreshRoundCasters();
    // Below full scale the wool waits until every view holds its opaque
    // picture (DeferredWool); at full scale each view is drawn whole in turn.
    DeferredWool* heldWool = DeferredWool::deferredAt(cameraManager.getRenderScale()) ? &deferredWool : nullptr;
    const auto isCovered = [&scene](int player) {
        return frameRenderState.shortcuts.skipCoveredViews && scene.viewCovered && scene.viewCovered(player);
    };
    bool anyViewShown = false;
    for (int player = 0; player < launchSettings.playerCount; ++player)
        anyViewShown = anyViewShown || !isCovered(player);
    // With every view showing its place image, no wool is seen to need light.
    if (heldWool && scene.sharedViewWork && anyViewShown) {
        // All sheep's light volumes go to the driver together, a target per pass.
        const FleeceLight::FillBatch fills;
        scene.sharedViewWork();
    }
    for (int player = 0; player < launchSettings.playerCount; ++player) {
        if (static_cast<size_t>(player) >= cameraManager.views.size())
            continue;
        PlayerView& view = cameraManager.viewOf(player);
        const RenderShortcuts& shortcuts = frameRenderState.shortcuts;
        const bool covered = isCovered(player);
        // Lines leave their triangles' depth uncovered: no pre-pass in wire
        // frame, nor without the depth program to draw it.
        const bool depthPrepared = !covered && shortcuts.depthPrepass && !wireframeMode && depthProgram &&
                                   depthProgram->linked();
        {
            PassTimer timer(FramePass::ViewClear);
            // The pre-pass's stencil starts with no pixel shaded yet.
            clearDrawArea(*view.frameBuffer, depthPrepared);
        }
        if (covered)
            continue;
        if (depthPrepared) {
            PassTimer timer(FramePass::DepthPrepass);
            view.frameBuffer->bind();
            scene.opaqueDepth(view.viewMatrix, view.projectionMatrix);
        }
        const PassFlagsScope viewPass = PassFlagsScope::viewPass(depthPrepared, heldWool);
        scene.playerView(player);
    }
    if (!heldWool)
        return;
    for (int player = 0; player < launchSettings.playerCount; ++player)
        heldWool->drawView(player);
    heldWool->clear();
}

} // namespace Brisvane
