#include <algorithm>
#include <cmath>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "CameraManager.h"
#include "Engine.h"
#include "GameObject.h"
#include "Material.h"
#include "ModelData.h"
#include "RenderPasses.h"
#include "RenderScene.h"
#include "ResourceCache.h"
#include "SceneFiles.h"
#include "Texture.h"

using namespace Brisvane;
using namespace testsupport;

namespace {

const glm::ivec3 groundGrey(200, 200, 200);

class ShadowScene : public RenderTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RenderTest::SetUp());
        useWindow(480, 360, 1);
        useGameLight();
        addView(cameraAt({9, 8, -4}, {0, 0.5f, -1.5f}), projection());
        addObject(litMaterial("ground", groundObj(30.0f, 0.0f, 1.0f), solidBmp(8, 8, 200, 200, 200)));
    }

    // A box floating between y = 1 and y = 3 above the origin, 2 units wide.
    GameObject* addFloatingBox() {
        return addObject(litMaterial("box", boxObj({-1, 1, -1}, {1, 3, 1}), solidBmp(8, 8, 180, 40, 40)));
    }

    float brightnessAt(const Picture& picture, const glm::vec3& world) const {
        const glm::ivec2 p = pixelOf(0, world);
        return picture.brightness(p.x, p.y);
    }
};

} // namespace

TEST_F(ShadowScene, CasterDarkensTheGroundBeneathItAndNowhereElse) {
    renderFrame();
    const Picture without = viewPicture(0);
    GameObject* box = addFloatingBox();
    renderFrame();
    const Picture with = viewPicture(0);
    writePng(screenshotFolder() + "/shadow-test-scene.png", with);
    // The box alone, to know which pixels it covers itself.
    gameObjects.front()->visible = false;
    renderFrame();
    const Picture boxOnly = viewPicture(0);
    gameObjects.front()->visible = true;

    // The light comes down at 45 degrees towards -z: the box at height 1..3 over
    // z = -1..1 shades the ground from z = -4 to z = 0.
    const glm::vec3 inShadow(0.0f, 0.0f, -2.5f);
    EXPECT_LT(brightnessAt(with, inShadow), 0.45f * brightnessAt(without, inShadow));
    // Ground to either side, in front of and behind the shadow stays as it was.
    for (const glm::vec3& lit : {glm::vec3(2.5f, 0, -2.5f), glm::vec3(-2.0f, 0, -3), glm::vec3(2, 0, 2.5f),
                                 glm::vec3(0, 0, -5.5f), glm::vec3(4, 0, 1)})
        EXPECT_NEAR(brightnessAt(with, lit), brightnessAt(without, lit), 1.0f) << lit.x << ", " << lit.z;

    // Every changed pixel shows the box itself or ground in its predicted shadow.
    const PlayerView& view = cameraManager.views[0];
    const glm::mat4 inverse = glm::inverse(view.projectionMatrix * view.viewMatrix);
    int changed = 0, changedOutside = 0;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            if (std::abs(with.brightness(x, y) - without.brightness(x, y)) < 2.0f)
                continue;
            ++changed;
            const bool showsBox = boxOnly.at(x, y, 1) != 153; // the clear colour's green is 0.6
            // Back-project the pixel onto the ground plane.
            const float nx = (x + 0.5f) / with.width * 2.0f - 1.0f, ny = (y + 0.5f) / with.height * 2.0f - 1.0f;
            const glm::vec4 nearPoint = inverse * glm::vec4(nx, ny, -1, 1), farPoint = inverse * glm::vec4(nx, ny, 1, 1);
            const glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w, b = glm::vec3(farPoint) / farPoint.w;
            const glm::vec3 ground = a + (b - a) * (a.y / (a.y - b.y));
            // Soft edges reach a little beyond the exact outline (more along the
            // light, which meets the ground at 45 degrees).
            const bool inPredictedShadow = std::fabs(ground.x) < 1.35f && ground.z > -4.5f && ground.z < 0.5f;
            if (!showsBox && !inPredictedShadow && ++changedOutside <= 10)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") over ground (" << ground.x << ", " << ground.z
                              << ") changed from " << without.brightness(x, y) << " to " << with.brightness(x, y);
        }
    EXPECT_GT(changed, 1000);
    EXPECT_EQ(changedOutside, 0);
    (void)box;
}

TEST_F(ShadowScene, LitGroundIsFreeOfShadowAcne) {
    // A grazing light across the ground is where self-shadowing shows first.
    setLightDirection(0.3f, -0.25f, -1.0f);
    renderFrame();
    const Picture picture = viewPicture(0);
    writePng(screenshotFolder() + "/shadow-acne-check.png", picture);
    // Plain ground under a directional light changes smoothly from pixel to
    // pixel; acne shows as stripes and speckles.
    int jumps = 0;
    for (int y = 1; y < picture.height / 2; ++y)
        for (int x = 1; x < picture.width; ++x)
            if (std::fabs(picture.brightness(x, y) - picture.brightness(x - 1, y)) > 3.0f ||
                std::fabs(picture.brightness(x, y) - picture.brightness(x, y - 1)) > 3.0f)
                ++jumps;
    EXPECT_EQ(jumps, 0);
}

TEST_F(ShadowScene, ShadowStartsAtTheFootOfAStandingCaster) {
    // A post standing on the ground: its shadow must touch it (no peter-panning).
    addObject(litMaterial("post", boxObj({-0.5f, 0, -0.5f}, {0.5f, 4, 0.5f}), solidBmp(8, 8, 90, 90, 200)));
    renderFrame();
    const Picture picture = viewPicture(0);
    writePng(screenshotFolder() + "/shadow-contact.png", picture);
    const float lit = brightnessAt(picture, {2.5f, 0, -1.0f});
    // Just behind the foot, a tenth of a unit from the post.
    EXPECT_LT(brightnessAt(picture, {0.0f, 0, -0.6f}), 0.45f * lit);
    EXPECT_LT(brightnessAt(picture, {0.3f, 0, -0.6f}), 0.45f * lit);
    EXPECT_LT(brightnessAt(picture, {0.0f, 0, -3.5f}), 0.45f * lit);
}

TEST_F(ShadowScene, SoftShadowEdgeHasIntermediateShades) {
    addFloatingBox();
    renderFrame();
    const Picture picture = viewPicture(0);
    // Walk across the shadow's side edge at x = 1 and find shades between lit and dark.
    const float lit = brightnessAt(picture, {2.5f, 0, -2});
    const float dark = brightnessAt(picture, {0, 0, -2});
    int between = 0;
    for (float x = 0.6f; x < 1.4f; x += 0.01f) {
        const float b = brightnessAt(picture, {x, 0, -2});
        if (b > dark + 0.15f * (lit - dark) && b < lit - 0.15f * (lit - dark))
            ++between;
    }
    EXPECT_GT(between, 3);
}

TEST_F(ShadowScene, RenderedVerticesCountTheShadowAndEveryView) {
    addFloatingBox();
    renderFrame();
    EXPECT_EQ(renderedVertices, (6 + 36) * 2);

    wireframeMode = true;
    renderFrame();
    EXPECT_EQ(renderedVertices, (6 + 36) * 2);
    wireframeMode = false;

    // Behind the camera the box is culled in the view but still casts its shadow.
    gameObjects.back()->setPosition(30.0f, 25.0f, -10.0f);
    renderFrame();
    EXPECT_EQ(renderedVertices, 6 * 2 + 36);
    cullingEnabled = false;
    renderFrame();
    EXPECT_EQ(renderedVertices, (6 + 36) * 2);
}

TEST_F(ShadowScene, SetsTheUniformsOfTheLightAndTheMaterial) {
    auto* flag = static_cast<Material*>(
        litMaterial("flag", boxObj({-1, 0, -1}, {1, 1, 1}), solidBmp(4, 4, 255, 255, 255)));
    flag->textureTiling = glm::vec2(2.0f, 1.0f);
    addObject(flag);
    renderFrame();

    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    const auto uniform = [program](const char* name, int count) {
        std::vector<float> values(static_cast<size_t>(count));
        glGetUniformfv(static_cast<GLuint>(program), glGetUniformLocation(static_cast<GLuint>(program), name),
                       values.data());
        return values;
    };
    EXPECT_EQ(uniform("TextureTiling", 2), (std::vector<float>{2.0f, 1.0f}));
    EXPECT_EQ(uniform("ShadowMappingSampleDistance", 1)[0], 5000.0f);
    const std::vector<float> towardsLight = uniform("invLightDirection_worldspace", 3);
    EXPECT_NEAR(towardsLight[1], std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(towardsLight[2], std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(uniform("LightColor", 3), (std::vector<float>{0.8f, 0.6f, 0.6f}));
    GLint samplerUnit = -1;
    glGetUniformiv(static_cast<GLuint>(program), glGetUniformLocation(static_cast<GLuint>(program), "shadowMap"),
                   &samplerUnit);
    EXPECT_EQ(samplerUnit, 1);
    // The material draws opaque.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(ShadowScene, EmptyModelPathDrawsNothingAndCastsNoShadow) {
    renderFrame();
    const int groundOnly = renderedVertices;
    addObject(new Material("", file("white.bmp", solidBmp(4, 4, 255, 255, 255)),
                           "resources/shaders/ShadowMapping.vertexshader",
                           "resources/shaders/ShadowMapping.fragmentshader"));
    renderFrame();
    EXPECT_EQ(renderedVertices, groundOnly);
    EXPECT_EQ(static_cast<Material*>(gameObjects.back()->getMaterial())->getModel(), nullptr);
}

TEST_F(ShadowScene, TextureFilterReloadsTheSharedTexture) {
    const std::string texturePath = file("shared.bmp", checkerBmp(16, 4, {255, 255, 255}, {0, 0, 0}));
    const std::string modelPath = file("cube.obj", boxObj({0, 0, 0}, {1, 1, 1}));
    auto* first = new Material(modelPath, texturePath, "resources/shaders/ShadowMapping.vertexshader",
                               "resources/shaders/ShadowMapping.fragmentshader");
    auto* second = new Material(modelPath, texturePath, "resources/shaders/ShadowMapping.vertexshader",
                                "resources/shaders/ShadowMapping.fragmentshader");
    addObject(first);
    addObject(second);
    const std::shared_ptr<Texture> texture = acquireTexture(texturePath);

    minFilter = GL_NEAREST;
    magFilter = GL_NEAREST;
    applyTextureFilters();
    ASSERT_NE(texture->id, 0u);
    glBindTexture(GL_TEXTURE_2D, texture->id);
    GLint min = 0, mag = 0, width = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(min, GL_NEAREST);
    EXPECT_EQ(mag, GL_NEAREST);
    EXPECT_EQ(width, 16); // reloaded from its file
    EXPECT_EQ(texture->name, texturePath);
}

