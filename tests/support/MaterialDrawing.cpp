/*
 * Prepares the shared drawing state before each material test and restores it afterwards, so that
 * one test's settings do not leak into the next.
 */
#include "MaterialDrawing.h"

#include "CameraManager.h"
#include "FrameBuffer.h"
#include "RenderPasses.h"
#include "TestSupport.h"

namespace testsupport {

void MaterialDrawingTest::SetUp() {
    ASSERT_NO_FATAL_FAILURE(GlTest::SetUp());
    // Saved before the calls below can change any of it.
    saved = Brisvane::frameRenderState;
    savedScale = Brisvane::cameraManager.getRenderScale();
    savedWireframe = Brisvane::wireframeMode;
    Brisvane::wireframeMode = false;
    CapturedStream compiling(CapturedStream::out);
    Brisvane::initShadowMap(); // the depth pre-pass's program
    compiling.text();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Brisvane::setViewport(0, 0, 256, 192);
    glGenQueries(1, &query);
}

void MaterialDrawingTest::TearDown() {
    glDeleteQueries(1, &query);
    Brisvane::releaseShadowMap();
    // Restored after the release, so nothing that call changes in this state remains.
    Brisvane::frameRenderState = saved;
    Brisvane::cameraManager.setRenderScale(savedScale);
    Brisvane::wireframeMode = savedWireframe;
    GlTest::TearDown();
}

} // namespace testsupport
