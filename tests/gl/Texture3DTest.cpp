#include <cstdlib>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "Texture3D.h"

using namespace Brisvane;

namespace {

class Texture3DTest : public testsupport::GlTest {
protected:
    static GLint level(GLenum name) { return testsupport::textureLevelParameter(GL_TEXTURE_3D, 0, name); }
};

} // namespace

TEST_F(Texture3DTest, UploadsTheVolumeAsRgba8InTexelOrder) {
    std::srand(7);
    Texture3D texture(3);
    std::srand(7);
    const std::vector<unsigned char> expected = volumeToTexels(buildVolume(3));

    EXPECT_EQ(testsupport::glInteger(GL_TEXTURE_BINDING_3D), static_cast<GLint>(texture.id));
    EXPECT_EQ(level(GL_TEXTURE_WIDTH), 100);
    EXPECT_EQ(level(GL_TEXTURE_HEIGHT), 100);
    EXPECT_EQ(level(GL_TEXTURE_DEPTH), 100);
    EXPECT_EQ(level(GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);

    std::vector<unsigned char> texels(expected.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_3D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_TRUE(texels == expected);
    // Fur colour of kind 3 and a dense centre (texel z = 50, x = 50, y = 50).
    const std::size_t centre = (50u * 10000u + 50u * 100u + 50u) * 4u;
    EXPECT_EQ(texels[centre + 0], 102);
    EXPECT_EQ(texels[centre + 1], 76);
    EXPECT_EQ(texels[centre + 2], 0);
    EXPECT_GE(texels[centre + 3], 153);
}

TEST_F(Texture3DTest, IsLinearAndClampedOnAllThreeAxes) {
    Texture3D texture(0);
    testsupport::expectLinearAndClamped(GL_TEXTURE_3D);
}

TEST_F(Texture3DTest, BindsToThe3DTargetAndDestructorDeletes) {
    GLuint id = 0;
    {
        Texture3D texture(1);
        id = texture.id;
        glBindTexture(GL_TEXTURE_3D, 0);
        texture.bind(activeTextureUnit);
        EXPECT_EQ(testsupport::glInteger(GL_TEXTURE_BINDING_3D), static_cast<GLint>(id));
    }
    EXPECT_FALSE(glIsTexture(id));
}
