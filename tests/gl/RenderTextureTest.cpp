#include <GL/glew.h>
#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "RenderTexture.h"

using namespace Brisvane;

namespace {

class RenderTextureTest : public testsupport::GlTest {
protected:
    static GLint level(GLenum parameter) {
        GLint value = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, parameter, &value);
        return value;
    }
    static GLint parameter(GLenum name) {
        GLint value = -1;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
        return value;
    }
    static void expectLinearAndClamped() {
        EXPECT_EQ(parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(parameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    }
};

} // namespace

TEST_F(RenderTextureTest, ColourKindIsRgba) {
    RenderTexture texture(1024, 768, RenderTexture::colourKind);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, static_cast<GLint>(texture.id));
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
    EXPECT_EQ(parameter(GL_TEXTURE_COMPARE_MODE), GL_COMPARE_REF_TO_TEXTURE);
    EXPECT_EQ(parameter(GL_TEXTURE_COMPARE_FUNC), GL_LEQUAL);
    expectLinearAndClamped();
}

TEST_F(RenderTextureTest, OtherKindsGetANameWithoutStorageButKeepTheirSize) {
    RenderTexture texture(640, 480, 3);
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
        id = texture.id;
    }
    EXPECT_FALSE(glIsTexture(id));
}
