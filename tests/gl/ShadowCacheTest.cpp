// The shadow cache keeps the depth of resting casters and redraws only what
// moves; after any sequence of moves the shadow map must hold exactly what
// drawing every caster in full gives.
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "FrameBuffer.h"
#include "GameObject.h"
#include "RenderPasses.h"
#include "RenderScene.h"
#include "ShadowCache.h"

using namespace Brisvane;
using testsupport::boxObj;
using testsupport::groundObj;
using testsupport::solidBmp;

namespace {

class ShadowCacheFixture : public testsupport::RenderTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RenderTest::SetUp());
        useGameLight();
        addObject(litMaterial("ground", groundObj(60.0f, 0.0f, 1.0f), solidBmp(4, 4, 200, 200, 200)));
        first = addObject(litMaterial("first", boxObj({-1, 0, -1}, {1, 2, 1}), solidBmp(4, 4, 200, 0, 0)),
                          glm::vec3(-10.0f, 0.0f, 0.0f));
        second = addObject(litMaterial("second", boxObj({-1, 0, -1}, {1, 3, 1}), solidBmp(4, 4, 0, 200, 0)),
                           glm::vec3(10.0f, 0.0f, 5.0f));
    }

    // The shadow map's depth around the scene, read back as 24-bit values.
    static std::vector<unsigned int> shadowDepth() {
        std::vector<unsigned int> depth(static_cast<size_t>(region * region));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, shadowFrameBuffer->id);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        const int origin = shadowMapSize / 2 - region / 2;
        glReadPixels(origin, origin, region, region, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, depth.data());
        return depth;
    }

    // The shadow map after a pass with the cache, then after a full pass.
    void expectCachedEqualsFull(const char* moment) {
        frameRenderState.shortcuts.cachedStaticShadows = true;
        renderShadowPass(gameObjectScene);
        const std::vector<unsigned int> cached = shadowDepth();
        frameRenderState.shortcuts.cachedStaticShadows = false;
        renderShadowPass(gameObjectScene);
        const std::vector<unsigned int> full = shadowDepth();
        frameRenderState.shortcuts.cachedStaticShadows = true;
        EXPECT_TRUE(cached == full) << moment;
    }

    static constexpr int region = 1024; // texels around the centre: ±37 units of the race's light box
    GameObject* first = nullptr;
    GameObject* second = nullptr;
};

TEST_F(ShadowCacheFixture, MapMatchesFullDrawWhileCastersMoveStartAndStop) {
    frameRenderState.shortcuts.cachedStaticShadows = true;
    renderShadowPass(gameObjectScene); // everything rests: all of it is kept
    expectCachedEqualsFull("all resting");

    // Caster moves: its shadow follows and leaves nothing where it was.
    for (int step = 0; step < 3; ++step) {
        first->translate(3.0f, 0.0f, 0.0f);
        renderShadowPass(gameObjectScene);
        first->translate(3.0f, 0.0f, 0.0f);
        expectCachedEqualsFull("first moving");
    }
    // A caster that rested so far starts to move: its kept shadow must go.
    second->translate(0.0f, 0.0f, -6.0f);
    expectCachedEqualsFull("second starts moving");
    // Both stop: nothing changes from frame to frame.
    renderShadowPass(gameObjectScene);
    expectCachedEqualsFull("both resting again");
    // A hidden caster leaves the shadow map.
    first->visible = false;
    expectCachedEqualsFull("first hidden");
    // A resting caster that changes its look casts the new shape's shadow.
    second->setMaterial(litMaterial("taller", boxObj({-1, 0, -1}, {1, 6, 1}), solidBmp(4, 4, 0, 0, 200)));
    expectCachedEqualsFull("second's material replaced");
}

TEST_F(ShadowCacheFixture, DrawsKeptDepthAgainOnlyWhenRestingCastersChange) {
    frameRenderState.shortcuts.cachedStaticShadows = true;
    renderShadowPass(gameObjectScene);
    const int afterFirstFrame = shadowCache->rebuildCount();
    first->translate(1.0f, 0.0f, 0.0f);
    renderShadowPass(gameObjectScene); // first starts moving: the kept depth is drawn without it
    EXPECT_EQ(shadowCache->rebuildCount(), afterFirstFrame + 1);
    for (int i = 0; i < 5; ++i) {
        first->translate(1.0f, 0.0f, 0.0f);
        renderShadowPass(gameObjectScene);
    }
    EXPECT_EQ(shadowCache->rebuildCount(), afterFirstFrame + 1) << "a moving caster needs no new kept depth";
    lightProjection = lightProjection * 0.5f;
    renderShadowPass(gameObjectScene);
    EXPECT_EQ(shadowCache->rebuildCount(), afterFirstFrame + 2) << "a new light draws everything again";
}

} // namespace
