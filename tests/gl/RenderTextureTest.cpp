/*
 * Creates one RenderTexture per test and compares what GL reports about it with the kind and size
 * asked for. The level and parameter queries go to whatever is bound to GL_TEXTURE_2D, so they
 * rely on the constructor leaving its new texture bound, which the first test checks against the
 * object's id.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "RenderTexture.h"

using namespace Brisvane;

namespace {

class RenderTextureTest : public testsupport::GlTest {
protected:
    static GLint level(GLenum name) { return testsupport::textureLevelParameter(GL_TEXTURE_2D, 0, name); }
    static GLint parameter(GLenum name) { return testsupport::textureParameter(GL_TEXTURE_2D, name); }
    static void expectLinearAndClamped() { testsupport::expectLinearAndClamped(GL_TEXTURE_2D); }
};

} // namespace

TEST_F(RenderTextureTest, ColourKindIsRgba) {
    RenderTexture texture(1024, 768, RenderTexture::colourKind);
    EXPECT_EQ(testsupport::glInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture.id));
    EXPECT_EQ(level(GL_TEXTURE_WIDTH), 1024);
    EXPECT_EQ(level(GL_TEXTURE_HEIGHT), 768);
    EXPECT_EQ(level(GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
    EXPECT_EQ(texture.width, 1024);
    EXPECT_EQ(texture.height, 768);
    expectLinearAndClamped();
}

TEST_F(RenderTextureTest, DepthKindComparesForShadowSamplers) {
    RenderTexture texture(256, 128, RenderTexture::depthKind);
    EXPECT_EQ(level(GL_TEXTURE_WIDTH), 256);
    EXPECT_EQ(level(GL_TEXTURE_HEIGHT), 128);
    EXPECT_EQ(level(GL_TEXTURE_INTERNAL_FORMAT), GL_DEPTH_COMPONENT24);
    // With this mode on, a shadow sampler's lookup returns the outcome of reference <= stored
    // depth instead of the depth itself.
    EXPECT_EQ(parameter(GL_TEXTURE_COMPARE_MODE), GL_COMPARE_REF_TO_TEXTURE);
    EXPECT_EQ(parameter(GL_TEXTURE_COMPARE_FUNC), GL_LEQUAL);
    expectLinearAndClamped();
}

TEST_F(RenderTextureTest, DepthStencilKindHasAStencilAndNoComparison) {
    RenderTexture texture(64, 32, RenderTexture::depthStencilKind);
    EXPECT_EQ(level(GL_TEXTURE_WIDTH), 64);
    EXPECT_EQ(level(GL_TEXTURE_INTERNAL_FORMAT), GL_DEPTH24_STENCIL8);
    EXPECT_EQ(level(GL_TEXTURE_STENCIL_SIZE), 8);
    // Without a comparison, lookups return the stored depth as it is.
    EXPECT_EQ(parameter(GL_TEXTURE_COMPARE_MODE), GL_NONE);
    expectLinearAndClamped();
}

TEST_F(RenderTextureTest, OtherKindsGetANameWithoutStorageButKeepTheirSize) {
    RenderTexture texture(640, 480, 99);
    // A generated name counts as a texture only once it has been bound, so this also shows that
    // kind 99 got as far as the bind. Level 0 has no storage and therefore reports width 0.
    EXPECT_TRUE(glIsTexture(texture.id));
    EXPECT_EQ(level(GL_TEXTURE_WIDTH), 0);
    EXPECT_EQ(texture.width, 640);
    EXPECT_EQ(texture.height, 480);
    expectLinearAndClamped();
}

TEST_F(RenderTextureTest, DestructorDeletesTheTexture) {
    GLuint id = 0;
    {
        RenderTexture texture(8, 8, RenderTexture::colourKind);
        // Copied out because the object is gone when the name is checked.
        id = texture.id;
    }
    EXPECT_FALSE(glIsTexture(id));
}
