#include <cmath>
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_precision.hpp>
#include <gtest/gtest.h>

#include "ArrayBuffer.h"
#include "Camera.h"
#include "FrameBuffer.h"
#include "Pixels.h"
#include "RenderPasses.h"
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
// unit quad per vertex, centre and size and colour per instance, in the
// race's light with nothing shading it.
class DustSprite : public RenderTest {
protected:
    // A white sprite, or the sprite file at `spritePath`, tinted by `tint`.
    Picture drawParticle(const glm::vec3& eye, const glm::vec3& centre, float size,
                         const std::string& spritePath = "", const glm::u8vec4& tint = glm::u8vec4(255)) {
        RenderTexture colour(96, 96, RenderTexture::colourKind);
        FrameBuffer target(&colour, nullptr);
        target.clear(true, false, 0, 0, 0, 1);

        const std::shared_ptr<Shader> program = acquireShader("resources/shaders/Particle.vertexshader",
                                                              "resources/shaders/Particle.fragmentshader", "");
        const std::shared_ptr<Texture> sprite =
            acquireTexture(spritePath.empty() ? file("white.bmp", solidBmp(16, 16, 255, 255, 255)) : spritePath);
        const glm::mat4 view = cameraAt(eye, centre);
        const glm::mat4 vp = cameraProjection(96, 96, 1) * view;
        program->bind();
        glUniform3f(glGetUniformLocation(program->id, "CameraRight_worldspace"), view[0][0], view[1][0], view[2][0]);
        glUniform3f(glGetUniformLocation(program->id, "CameraUp_worldspace"), view[0][1], view[1][1], view[2][1]);
        glUniformMatrix4fv(glGetUniformLocation(program->id, "VP"), 1, GL_FALSE, &vp[0][0]);
        sprite->bind(0);
        glUniform1i(glGetUniformLocation(program->id, "myTextureSampler"), 0);
        useGameLight();
        glUniform3f(glGetUniformLocation(program->id, "LightColor"), lightColor.x, lightColor.y, lightColor.z);
        glUniform3f(glGetUniformLocation(program->id, "AmbientColor"), ambientColor.x, ambientColor.y, ambientColor.z);
        // Every point maps far outside the shadow map: in full sun.
        const glm::mat4 outsideTheMap = glm::translate(glm::mat4(0.0f), glm::vec3(5.0f));
        glUniformMatrix4fv(glGetUniformLocation(program->id, "LightBiasVP"), 1, GL_FALSE, &outsideTheMap[0][0]);

        const float corners[12] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, -0.5f, 0.5f, 0, 0.5f, 0.5f, 0};
        const float centreAndSize[4] = {centre.x, centre.y, centre.z, size};
        ArrayBuffer cornerBuffer(sizeof corners, corners, GL_STATIC_DRAW);
        ArrayBuffer centreBuffer(sizeof centreAndSize, centreAndSize, GL_STATIC_DRAW);
        ArrayBuffer tintBuffer(sizeof tint, &tint[0], GL_STATIC_DRAW);
        cornerBuffer.feedAttribute(0, 3, GL_FLOAT, false);
        centreBuffer.feedAttribute(1, 4, GL_FLOAT, false);
        glVertexAttribDivisor(1, 1);
        tintBuffer.feedAttribute(2, 4, GL_UNSIGNED_BYTE, true);
        glVertexAttribDivisor(2, 1);

        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_CULL_FACE);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, 1);
        glEnable(GL_CULL_FACE);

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

namespace {

// The game's dust sprite in the dust's colour, drawn large, read along rays
// from the puff's middle.
class GameDustSprite : public DustSprite {
protected:
    static constexpr int rays = 48;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DustSprite::SetUp());
        picture = drawParticle({0, 0, 4}, {0, 0, 0}, 2.4f, "resources/texures/dustParticle.DDS", {206, 176, 140, 125});
        writePng(screenshotFolder() + "/dust-sprite-game.png", picture);
        peak = 0.0f;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x)
                peak = std::max(peak, picture.brightness(x, y));
    }

    // The brightness at `radius` pixels from the middle along ray `ray`, read
    // between pixels.
    float along(int ray, float radius) const {
        const float angle = 6.2831853f * static_cast<float>(ray) / rays;
        const float x = 48.0f + radius * std::cos(angle), y = 48.0f + radius * std::sin(angle);
        const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
        const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
        const auto at = [&](int px, int py) { return picture.brightness(std::clamp(px, 0, 95), std::clamp(py, 0, 95)); };
        return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) + (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
    }

    Picture picture;
    float peak = 0.0f;
};

} // namespace

TEST_F(GameDustSprite, PuffHasNoHardEdge) {
    // Along every ray out of the puff, no pixel's step takes away more than a
    // fifth of the puff's brightness: it thins out, it is not cut off (a
    // disc's rim would take most of it at once).
    ASSERT_GT(peak, 60.0f);
    float steepest = 0.0f;
    for (int ray = 0; ray < rays; ++ray)
        for (float r = 0.0f; r < 46.0f; r += 1.0f)
            steepest = std::max(steepest, along(ray, r) - along(ray, r + 1.0f));
    std::cout << "steepest step outwards: " << steepest / peak << " of the puff's brightness" << std::endl;
    EXPECT_LT(steepest, 0.2f * peak);
}

TEST_F(GameDustSprite, PuffOutlineIsIrregularNotADisc) {
    // Where each ray leaves the puff's thicker part (half its brightness): a
    // disc would leave it at one radius all round.
    std::vector<float> reach;
    for (int ray = 0; ray < rays; ++ray) {
        float r = 0.0f;
        while (r < 47.0f && along(ray, r) > 0.5f * peak)
            r += 0.25f;
        reach.push_back(r);
    }
    const auto [shortest, longest] = std::minmax_element(reach.begin(), reach.end());
    std::cout << "the puff's half-brightness outline reaches " << *shortest << " to " << *longest << " pixels"
              << std::endl;
    EXPECT_GT(*shortest, 5.0f) << "a puff, not a speck";
    EXPECT_GT(*longest, 1.4f * *shortest) << "lumps and hollows in the outline";
}
