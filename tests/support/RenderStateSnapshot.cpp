/*
 * Copies the renderer's global light, settings and frame state into a plain value and back.
 * current() and apply() mirror each other, so a new field has to be added to both or it will not
 * be restored. The render scale is the exception to plain assignment: it is read and set through
 * cameraManager.
 */
#include "RenderStateSnapshot.h"

#include "CameraManager.h"
#include "RenderPasses.h"

namespace testsupport {

RenderStateSnapshot RenderStateSnapshot::current() {
    RenderStateSnapshot snapshot;
    snapshot.lightDirection = Brisvane::lightDirection;
    snapshot.lightColor = Brisvane::lightColor;
    snapshot.ambientColor = Brisvane::ambientColor;
    snapshot.specularColor = Brisvane::specularColor;
    snapshot.lightView = Brisvane::lightView;
    snapshot.lightProjection = Brisvane::lightProjection;
    snapshot.shadowSampleDistance = Brisvane::shadowSampleDistance;
    snapshot.cullingEnabled = Brisvane::cullingEnabled;
    snapshot.wireframeMode = Brisvane::wireframeMode;
    snapshot.furBlending = Brisvane::furBlending;
    snapshot.particleBlending = Brisvane::particleBlending;
    snapshot.minFilter = Brisvane::minFilter;
    snapshot.magFilter = Brisvane::magFilter;
    snapshot.frame = Brisvane::frameRenderState;
    snapshot.renderScale = Brisvane::cameraManager.getRenderScale();
    return snapshot;
}

void RenderStateSnapshot::apply() const {
    // The Brisvane:: prefix is required: inside this method the bare name means the snapshot's own
    // member, which hides the global of the same name.
    Brisvane::lightDirection = lightDirection;
    Brisvane::lightColor = lightColor;
    Brisvane::ambientColor = ambientColor;
    Brisvane::specularColor = specularColor;
    Brisvane::lightView = lightView;
    Brisvane::lightProjection = lightProjection;
    Brisvane::shadowSampleDistance = shadowSampleDistance;
    Brisvane::cullingEnabled = cullingEnabled;
    Brisvane::wireframeMode = wireframeMode;
    Brisvane::furBlending = furBlending;
    Brisvane::particleBlending = particleBlending;
    Brisvane::minFilter = minFilter;
    Brisvane::magFilter = magFilter;
    Brisvane::frameRenderState = frame;
    // Unlike the assignments above, this can act on existing views, which is why
    // RenderTest::TearDown releases its views first.
    Brisvane::cameraManager.setRenderScale(renderScale);
}

} // namespace testsupport
