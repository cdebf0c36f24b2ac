/*
 * Checks the game's 3D fur texture in a live OpenGL context: that the uploaded bytes match the
 * volume built on the CPU, how the texture is filtered and wrapped, and when its GL name dies. The
 * queries go to the GL_TEXTURE_3D binding, so they rely on the Texture3D constructor leaving the
 * new texture bound. The last test overwrites the texels with a pattern of coordinates and draws a
 * single pixel through the game's own shader piece, which shows whether upload and shader agree on
 * the order of the axes.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "FrameBuffer.h"
#include "GlTestContext.h"
#include "Pixels.h"
#include "RenderTexture.h"
#include "Shader.h"
#include "TestFiles.h"
#include "TestPaths.h"
#include "TestSupport.h"
#include "Texture3D.h"
#include "VertexArray.h"

using namespace Brisvane;

namespace {

class Texture3DTest : public testsupport::GlTest {
protected:
    // Asks about level 0 of whichever 3D texture is bound at the moment, not about a particular
    // object.
    static GLint level(GLenum name) { return testsupport::textureLevelParameter(GL_TEXTURE_3D, 0, name); }
};

} // namespace

TEST_F(Texture3DTest, UploadsTheVolumeAsRgba8InTexelOrder) {
    // The same seed before the constructor and again before buildVolume gives both the same
    // std::rand sequence; otherwise two randomly filled volumes could not be compared byte by
    // byte.
    std::srand(7);
    Texture3D texture(3);
    std::srand(7);
    const std::vector<unsigned char> expected = volumeToTexels(buildVolume(3));

    EXPECT_EQ(testsupport::glInteger(GL_TEXTURE_BINDING_3D), static_cast<GLint>(texture.id));
    EXPECT_EQ(level(GL_TEXTURE_WIDTH), 100);
    EXPECT_EQ(level(GL_TEXTURE_HEIGHT), 100);
    EXPECT_EQ(level(GL_TEXTURE_DEPTH), 100);
    EXPECT_EQ(level(GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);

    // glGetTexImage writes the whole level without knowing the buffer's size: 100 * 100 * 100
    // texels of 4 bytes are 4000000 bytes, which the expected volume's size has to cover.
    std::vector<unsigned char> texels(expected.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_3D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_TRUE(texels == expected);
    // Fur colour of kind 3 and a dense centre (texel z = 50, x = 50, y = 50).
    const std::size_t centre = (50u * 10000u + 50u * 100u + 50u) * 4u;
    // The offset is texel 505050 times 4 bytes, 2020200: a step in z skips a layer of 10000
    // texels, a step in y a row of 100.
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
        // Drops the binding left by the constructor, so the check below can pass only if bind()
        // itself binds the texture.
        glBindTexture(GL_TEXTURE_3D, 0);
        texture.bind(activeTextureUnit);
        EXPECT_EQ(testsupport::glInteger(GL_TEXTURE_BINDING_3D), static_cast<GLint>(id));
    }
    // The id was copied out of the block because the object is gone here; glIsTexture is false for
    // a deleted name.
    EXPECT_FALSE(glIsTexture(id));
}

// The fleece shaders read the volume through volumePosition (Fleece.glsl),
// whose swizzle has to undo volumeToTexels' order: a point of the slice cube
// moved along x, y or z moves through the volume's cells along that same axis.
TEST_F(Texture3DTest, FleecePieceReadsTheUploadedVolumeAlongTheSliceCubesAxes) {
    // Each cell's colour holds its own coordinates (x, y, z).
    std::vector<float> volume(static_cast<std::size_t>(volumeSize) * volumeSize * volumeSize * 4);
    for (int x = 0; x < volumeSize; ++x)
        for (int y = 0; y < volumeSize; ++y)
            for (int z = 0; z < volumeSize; ++z) {
                // The float volume runs x slowest and z fastest, the order volumeToTexels takes as
                // input. With a volumeSize of 100, cell (1, 2, 3) starts at ((1 * 100 + 2) * 100 +
                // 3) * 4 = 40812.
                float* cell = &volume[((static_cast<std::size_t>(x) * volumeSize + y) * volumeSize + z) * 4];
                // The small addition keeps the conversion to bytes exact: 50 / 255 + 0.001 scales
                // back to about 50.255, which gives 50 whether it is cut or rounded. Without it a
                // float just below 50 could be cut to 49.
                cell[0] = x / 255.0f + 0.001f;
                cell[1] = y / 255.0f + 0.001f;
                cell[2] = z / 255.0f + 0.001f;
                cell[3] = 1.0f;
            }
    // The fur built here merely provides the storage; glTexSubImage3D replaces the whole level
    // while the texture is still bound.
    Texture3D texture(0);
    const std::vector<unsigned char> texels = volumeToTexels(volume);
    glTexSubImage3D(GL_TEXTURE_3D, 0, 0, 0, 0, volumeSize, volumeSize, volumeSize, GL_RGBA, GL_UNSIGNED_BYTE,
                    texels.data());
    // Linear filtering would blend the coordinates of neighbouring cells, and the colour would no
    // longer name one cell.
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // One pixel coloured by the cell that volumePosition gives for `cube`.
    testsupport::TempDir folder;
    // Taken from the source tree, so the test follows the shader piece the game uses and not a
    // copy that could drift from it.
    const std::string piece = std::string(HOLLOWBRAKE_SOURCE_DIR) + "/resources/shaders/Fleece.glsl";
    testsupport::writeInto(folder, "Fleece.glsl", testsupport::readFile(piece));
    const std::string vertex = testsupport::writeInto(
        folder, "point.vertexshader", "#version 330 core\nvoid main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n");
    const std::string fragment =
        testsupport::writeInto(folder, "cell.fragmentshader",
                               "#version 330 core\n"
                               "uniform vec3 cube;\n"
                               "layout(location = 0) out vec4 color;\n"
                               "#include \"Fleece.glsl\"\n"
                               "void main() { color = texture(VolumeTexture, volumePosition(cube)); }\n");
    testsupport::CapturedStream quiet(testsupport::CapturedStream::out);
    Shader program(vertex, fragment, "");
    const std::string log = quiet.text();
    // The log must hold these lines and nothing else, so a compiler or linker message stops the
    // test here instead of showing up later as puzzling cell numbers.
    ASSERT_EQ(log, "Linking program\nCompiling shader : " + vertex + "\nCompiling shader : " + fragment + "\n");

    // A core profile needs a vertex array for drawing even though the vertex shader reads no
    // attributes.
    VertexArray vertexArray;
    RenderTexture pixel(1, 1, RenderTexture::colourKind);
    FrameBuffer target(&pixel, nullptr);
    target.bind();
    program.bind();
    glUniform1i(glGetUniformLocation(program.id, "VolumeTexture"), 0);
    // Blending or a depth test could keep the shader's colour from reaching the pixel unchanged.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // Draws one point over the 1x1 target and reads it back. The bytes are the cell's coordinates
    // themselves, and each draw replaces the previous result, so no clear is needed.
    const auto cellAt = [&](const glm::vec3& cube) {
        glUniform3f(glGetUniformLocation(program.id, "cube"), cube.x, cube.y, cube.z);
        glDrawArrays(GL_POINTS, 0, 1);
        const testsupport::Picture picture = testsupport::readTexture(pixel);
        return glm::ivec3(picture.at(0, 0, 0), picture.at(0, 0, 1), picture.at(0, 0, 2));
    };
    const glm::ivec3 centre = cellAt(glm::vec3(0.0f));
    EXPECT_EQ(centre, glm::ivec3(50)) << centre.x << ", " << centre.y << ", " << centre.z;
    // Moves along one axis at a time. Just the matching coordinate may rise; if the swizzle
    // swapped x and z, a move along x would raise the third number and both checks would fail. How
    // far it rises is left open.
    for (int axis = 0; axis < 3; ++axis) {
        glm::vec3 moved(0.0f);
        moved[axis] = 0.3f;
        const glm::ivec3 cell = cellAt(moved);
        for (int c = 0; c < 3; ++c) {
            if (c == axis)
                EXPECT_GT(cell[c], centre[c]) << "moved along axis " << axis;
            else
                EXPECT_EQ(cell[c], centre[c]) << "moved along axis " << axis << ", cell axis " << c;
        }
    }
    // These switches belong to the context and outlive the test's objects, so they are set back by
    // hand. Releasing the program lets its deletion take effect at once, as GL keeps a program
    // alive while it is in use.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glUseProgram(0);
}
