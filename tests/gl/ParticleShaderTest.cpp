/*
 * Renders a single dust particle into a small off-screen texture and measures the pixels, to check
 * that the Particle program turns its quad to the camera and gives it a soft round shape. The
 * fixture's helper builds the whole draw by hand, without an emitter, and hands back the picture.
 * The tests then measure along the row and column through the middle, where the particle lies
 * because the camera looks straight at it.
 */
#include <cmath>
#include <memory>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "ArrayBuffer.h"
#include "Camera.h"
#include "FrameBuffer.h"
#include "Pixels.h"
#include "RenderScene.h"
#include "RenderTexture.h"
#include "ResourceCache.h"
#include "SceneFiles.h"
#include "Shader.h"
#include "Texture.h"

using namespace Brisvane;
using namespace testsupport;

namespace {

// Draws one dust particle the way the emitter feeds the Particle program: a
// unit quad per vertex, centre and size and colour per instance.
class DustSprite : public RenderTest {
protected:
    Picture drawParticle(const glm::vec3& eye, const glm::vec3& centre, float size) {
        RenderTexture colour(96, 96, RenderTexture::colourKind);
        FrameBuffer target(&colour, nullptr);
        target.clear(true, false, 0, 0, 0, 1);

        const std::shared_ptr<Shader> program = acquireShader("resources/shaders/Particle.vertexshader",
                                                              "resources/shaders/Particle.fragmentshader", "");
        // Texture and tint are both plain white, so any rounding or fading in the picture comes
        // from the program.
        const std::shared_ptr<Texture> sprite = acquireTexture(file("white.bmp", solidBmp(16, 16, 255, 255, 255)));
        const glm::mat4 view = cameraAt(eye, centre);
        const glm::mat4 vp = cameraProjection(96, 96, 1) * view;
        program->bind();
        // The rows of the view matrix's rotation are the camera's axes in world space. glm indexes
        // by column first, so the first row, right, is [0][0], [1][0], [2][0]; the second row is
        // up.
        glUniform3f(glGetUniformLocation(program->id, "CameraRight_worldspace"), view[0][0], view[1][0], view[2][0]);
        glUniform3f(glGetUniformLocation(program->id, "CameraUp_worldspace"), view[0][1], view[1][1], view[2][1]);
        glUniformMatrix4fv(glGetUniformLocation(program->id, "VP"), 1, GL_FALSE, &vp[0][0]);
        sprite->bind(0);
        glUniform1i(glGetUniformLocation(program->id, "myTextureSampler"), 0);

        // Strip order: bottom left, bottom right, top left, top right.
        const float corners[12] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, -0.5f, 0.5f, 0, 0.5f, 0.5f, 0};
        const float centreAndSize[4] = {centre.x, centre.y, centre.z, size};
        const unsigned char tint[4] = {255, 255, 255, 255};
        ArrayBuffer cornerBuffer(sizeof corners, corners, GL_STATIC_DRAW);
        ArrayBuffer centreBuffer(sizeof centreAndSize, centreAndSize, GL_STATIC_DRAW);
        ArrayBuffer tintBuffer(sizeof tint, tint, GL_STATIC_DRAW);
        cornerBuffer.feedAttribute(0, 3, GL_FLOAT, false);
        centreBuffer.feedAttribute(1, 4, GL_FLOAT, false);
        // A divisor of 1 advances the attribute once per instance, so all four corners share one
        // centre and size.
        glVertexAttribDivisor(1, 1);
        tintBuffer.feedAttribute(2, 4, GL_UNSIGNED_BYTE, true);
        glVertexAttribDivisor(2, 1);

        glEnable(GL_BLEND);
        // White over the black clear leaves 255 x alpha in each colour channel, so the tests can
        // read opacity from red: 128 is about half.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, 1);
        glEnable(GL_CULL_FACE);

        // Divisors and enabled arrays outlast this call, and a later draw would otherwise read its
        // attributes per instance.
        glVertexAttribDivisor(1, 0);
        glVertexAttribDivisor(2, 0);
        for (GLuint location : {0u, 1u, 2u})
            glDisableVertexAttribArray(location);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return readTexture(colour);
    }
};

// The extent of the drawn pixels along a row or a column through the centre.
int extent(const Picture& picture, bool horizontal) {
    // Counts pixels above 8 of 255, so the faintest rim is left out.
    int count = 0;
    for (int i = 0; i < 96; ++i)
        if ((horizontal ? picture.at(i, 48, 0) : picture.at(48, i, 0)) > 8)
            ++count;
    return count;
}

} // namespace

TEST_F(DustSprite, FacesTheCameraFromAnyDirection) {
    // From straight ahead and from steep, skewed angles the puff keeps its round shape and size.
    const glm::vec3 centre(3.0f, 1.0f, -2.0f);
    // All three eyes stand about 4 units away, so size changes little between them. From the last,
    // a quad fixed in the xy plane would be seen almost edge-on.
    for (const glm::vec3& offset : {glm::vec3(0, 0, 4), glm::vec3(2.5f, 2.8f, 1.2f), glm::vec3(-3.9f, -0.6f, -0.5f)}) {
        const Picture picture = drawParticle(centre + offset, centre, 2.0f);
        const int width = extent(picture, true), height = extent(picture, false);
        // Also rejects an empty picture, whose equal extents of 0 would pass the next check.
        EXPECT_GT(width, 20);
        EXPECT_NEAR(width, height, 2) << offset.x << ", " << offset.y << ", " << offset.z;
    }
}

TEST_F(DustSprite, FadesSoftlyTowardsItsEdge) {
    const Picture picture = drawParticle({0, 0, 4}, {0, 0, 0}, 2.0f);
    writePng(screenshotFolder() + "/dust-sprite.png", picture);
    // Opaque-ish in the middle, fading over several pixels, nothing in the quad's corners.
    EXPECT_GT(picture.at(48, 48, 0), 200);
    int fading = 0;
    for (int x = 48; x < 96; ++x)
        if (picture.at(x, 48, 0) > 20 && picture.at(x, 48, 0) < 200)
            ++fading;
    EXPECT_GE(fading, 4);
    // For a width of 60 this looks 30 pixels right and 30 up from the middle, about 42 away:
    // outside a disc of radius 30 but at the corner of a square.
    const int halfSide = extent(picture, true) / 2;
    EXPECT_EQ(picture.at(48 + halfSide, 48 + halfSide, 0), 0);
}
