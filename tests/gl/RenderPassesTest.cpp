#include <algorithm>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "CameraManager.h"
#include "Engine.h"
#include "FrameBuffer.h"
#include "GameObject.h"
#include "IMaterial.h"
#include "RenderPasses.h"
#include "RenderScene.h"
#include "SceneFiles.h"
#include "Shader.h"

using namespace Brisvane;
using namespace testsupport;

namespace {

// Records the calls the passes make on a material.
class RecordingMaterial : public IMaterial {
public:
    explicit RecordingMaterial(std::vector<std::string>& log) : log(log) {}
    void draw(int player, const glm::mat4&, const glm::mat4& V, const glm::mat4&) override {
        GLint frameBuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frameBuffer);
        log.push_back("draw " + std::to_string(player) + " fb " + std::to_string(frameBuffer) + " v " +
                      std::to_string(static_cast<int>(V[3][0])));
    }
    void drawShadow(const glm::mat4&, const glm::mat4&, const glm::mat4&) override { log.push_back("shadow"); }
    void setTextureFilter(unsigned, unsigned) override {}

private:
    std::vector<std::string>& log;
};

class RenderPassesFixture : public RenderTest {};

} // namespace

TEST_F(RenderPassesFixture, ShadowMapIsADepthOnlyTargetOf4096Texels) {
    ASSERT_NE(shadowDepthTexture, nullptr);
    ASSERT_NE(shadowFrameBuffer, nullptr);
    ASSERT_NE(depthProgram, nullptr);
    EXPECT_EQ(lightMVPLocation, glGetUniformLocation(depthProgram->id, "lightMVP"));
    EXPECT_NE(lightMVPLocation, -1);

    glBindTexture(GL_TEXTURE_2D, shadowDepthTexture->id);
    GLint width = 0, height = 0, format = 0, compareMode = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &compareMode);
    EXPECT_EQ(width, 4096);
    EXPECT_EQ(height, 4096);
    EXPECT_EQ(format, GL_DEPTH_COMPONENT24);
    EXPECT_EQ(compareMode, GL_COMPARE_REF_TO_TEXTURE);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFrameBuffer->id);
    GLint drawBuffer = 0, depthName = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &depthName);
    EXPECT_EQ(drawBuffer, GL_NONE);
    EXPECT_EQ(static_cast<unsigned>(depthName), shadowDepthTexture->id);
}

TEST_F(RenderPassesFixture, ShadowPassClearsToFarDepthAndOffsetsOnlyItself) {
    // Leave garbage in the shadow map, then run the pass with nothing to draw.
    shadowFrameBuffer->bind();
    glClearDepth(0.25);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);

    renderShadowPass();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 4096);
    EXPECT_EQ(viewport[3], 4096);
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    GLfloat factor = 0, units = -1;
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    EXPECT_EQ(factor, 4.0f);
    EXPECT_EQ(units, 0.0f);

    std::vector<float> depth(4096u * 4096u);
    glBindTexture(GL_TEXTURE_2D, shadowDepthTexture->id);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    EXPECT_EQ(*std::min_element(depth.begin(), depth.end()), 1.0f);

    renderPlayerViews();
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    EXPECT_EQ(factor, 0.0f);
}

TEST_F(RenderPassesFixture, EachPlayerGetsItsClearedViewAndEveryObject) {
    useWindow(64, 48, 2);
    addView(cameraAt({1, 0, 5}, {1, 0, 0}), projection());
    addView(cameraAt({2, 0, 5}, {2, 0, 0}), projection());
    std::vector<std::string> log;
    GameObject* parent = addObject(new RecordingMaterial(log));
    auto* child = new GameObject();
    child->setMaterial(new RecordingMaterial(log));
    parent->addChild(child);

    renderShadowPass();
    renderPlayerViews();
    const std::string fb0 = std::to_string(cameraManager.views[0].frameBuffer->id);
    const std::string fb1 = std::to_string(cameraManager.views[1].frameBuffer->id);
    // Children before their parent; player 0 with view 0's frame buffer and camera.
    EXPECT_EQ(log, (std::vector<std::string>{"shadow", "shadow", "draw 0 fb " + fb0 + " v -1",
                                             "draw 0 fb " + fb0 + " v -1", "draw 1 fb " + fb1 + " v -2",
                                             "draw 1 fb " + fb1 + " v -2"}));

    // Both views were cleared to (0.2, 0.6, 0.2, 0) first.
    for (int player = 0; player < 2; ++player) {
        const Picture picture = viewPicture(player);
        EXPECT_EQ(picture.width, 64);
        EXPECT_EQ(picture.height, 24);
        EXPECT_EQ(picture.at(10, 10, 0), 51);
        EXPECT_EQ(picture.at(10, 10, 1), 153);
        EXPECT_EQ(picture.at(10, 10, 2), 51);
        EXPECT_EQ(picture.at(10, 10, 3), 0);
    }
    delete child; // children are not owned by their parent
}

TEST_F(RenderPassesFixture, PlayersWithoutAViewAreSkippedAndExtraViewsNotDrawn) {
    std::vector<std::string> log;
    addObject(new RecordingMaterial(log));
    useWindow(64, 48, 3);
    addView(cameraAt({0, 0, 5}, {0, 0, 0}), projection());
    renderPlayerViews();
    EXPECT_EQ(log.size(), 1u); // players 1 and 2 have no view

    log.clear();
    useWindow(64, 48, 1);
    addView(cameraAt({0, 0, 5}, {0, 0, 0}), projection());
    renderPlayerViews();
    EXPECT_EQ(log.size(), 1u); // the second view lies beyond the player count
}

TEST_F(RenderPassesFixture, RenderedVerticesCountShadowAndEachView) {
    useWindow(64, 48, 2);
    useGameLight();
    addView(cameraAt({0, 5, 10}, {0, 0, 0}), projection());
    addView(cameraAt({5, 5, 10}, {0, 0, 0}), projection());
    addObject(litMaterial("box", boxObj({-1, 0, -1}, {1, 2, 1}), solidBmp(4, 4, 128, 128, 128)));
    renderedVertices = 0;
    renderShadowPass();
    EXPECT_EQ(renderedVertices, 36);
    renderPlayerViews();
    EXPECT_EQ(renderedVertices, 36 * 3);
}
