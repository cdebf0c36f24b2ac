#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "CameraManager.h"
#include "Engine.h"
#include "FleeceLight.h"
#include "FrameBuffer.h"
#include "GameObject.h"
#include "Material3D.h"
#include "RenderPasses.h"
#include "RenderScene.h"
#include "ResourceCache.h"
#include "SceneFiles.h"
#include "Shader.h"
#include "Texture3D.h"

using namespace Brisvane;
using namespace testsupport;

namespace {

const std::string volumeVertexShader = "resources/shaders/VolumeRendering.vertexshader";
const std::string volumeFragmentShader = "resources/shaders/VolumeRendering.fragmentshader";

// A sheep's model matrix at the origin: the sheep is drawn at scale 0.5.
const glm::mat4 sheepModel = glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));

// The fur material with its slice steps observed: the blending in force right
// after each eye slice and after the composition, and the number of slices.
class ObservedFur : public Material3D {
public:
    // Without a kind the material has no volume yet.
    ObservedFur() : Material3D("", volumeVertexShader, volumeFragmentShader, "") {}
    // With the fur volume of `volumeKind` (a player index).
    explicit ObservedFur(int volumeKind) : ObservedFur() { setVolumeTexture(std::make_shared<Texture3D>(volumeKind)); }

    struct EyeBlend {
        bool enabled;
        GLint sourceColour, destinationColour, sourceAlpha, destinationAlpha;
    };
    std::vector<EyeBlend> eyeSlices;
    int lightSlices = 0;
    std::vector<float> signs;
    std::vector<EyeBlend> compositions;
    unsigned int lightFills() const { return sharedFleeceLight().fillCount(); }

protected:
    void drawEyeSlice(const glm::mat4& sliceModel, const PixelRect& region, const WoolDraw& wool) override {
        Material3D::drawEyeSlice(sliceModel, region, wool);
        eyeSlices.push_back(currentBlend());
        signs.push_back(wool.slicing.sign);
    }
    void drawLightSlice(const glm::mat4& sliceModel, const PixelRect& region, const WoolDraw& wool) override {
        Material3D::drawLightSlice(sliceModel, region, wool);
        ++lightSlices;
    }
    void compositeFur(FrameBuffer& view, const PixelRect& region) override {
        Material3D::compositeFur(view, region);
        compositions.push_back(currentBlend());
    }

private:
    static EyeBlend currentBlend() {
        EyeBlend blend{glIsEnabled(GL_BLEND) == GL_TRUE, 0, 0, 0, 0};
        glGetIntegerv(GL_BLEND_SRC_RGB, &blend.sourceColour);
        glGetIntegerv(GL_BLEND_DST_RGB, &blend.destinationColour);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blend.sourceAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blend.destinationAlpha);
        return blend;
    }
};

class FurScene : public RenderTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RenderTest::SetUp());
        useWindow(320, 240, 1);
        useGameLight();
    }

    // A view of the sheep at the origin from `eye`, cleared to the views' green.
    // The draws read view 0: a test that looks from several places moves it.
    void viewFrom(const glm::vec3& eye) {
        if (cameraManager.views.empty())
            addView(cameraAt(eye, {0, 0, 0}), projection());
        else
            cameraManager.views[0].viewMatrix = cameraAt(eye, {0, 0, 0});
        cameraManager.views[0].frameBuffer->clear(true, true, 0.2f, 0.6f, 0.2f, 0.0f);
    }

    void drawFur(Material3D& fur, const glm::mat4& M = sheepModel) {
        const PlayerView& view = cameraManager.views[0];
        view.frameBuffer->bind();
        fur.draw(0, M, view.viewMatrix, view.projectionMatrix);
    }

    // White wool at the origin seen from `eye`, saved as a screenshot.
    Picture woolSeenFrom(const glm::vec3& eye, const std::string& screenshot) {
        ObservedFur fur(0);
        viewFrom(eye);
        drawFur(fur);
        const Picture picture = viewPicture(0);
        writePng(screenshotFolder() + "/" + screenshot, picture);
        return picture;
    }
};

} // namespace

TEST_F(FurScene, WoolCompositesOverTheViewWithASoftEdge) {
    const Picture picture = woolSeenFrom({0.0f, 0.6f, 2.2f}, "wool-closeup.png");

    const glm::ivec2 centre = pixelOf(0, {0, 0, 0});
    // The middle of the ball is wool, not the green behind it.
    const int woolGreen = picture.at(centre.x, centre.y, 1);
    const int woolRed = picture.at(centre.x, centre.y, 0);
    EXPECT_GT(woolRed, 120);
    EXPECT_LT(std::abs(woolGreen - woolRed), 60) << "wool is light grey, not tinted green";
    // Far from the ball the view is untouched.
    EXPECT_EQ(picture.at(5, 5, 0), 51);
    EXPECT_EQ(picture.at(5, 5, 1), 153);

    // Across the edge the wool covers the background partly: red moves
    // gradually from the background's 51 to the wool's.
    int partial = 0;
    for (int x = centre.x; x < picture.width; ++x) {
        const float coverage = (picture.at(x, centre.y, 0) - 51.0f) / static_cast<float>(woolRed - 51);
        if (coverage > 0.1f && coverage < 0.9f)
            ++partial;
    }
    EXPECT_GE(partial, 3);
}

// The fleece is a big ball that fills most of the unit cube of slices around
// the sheep and fades out before the cube's faces, so no slice's outline shows.
TEST_F(FurScene, FleeceFillsTheSliceCubeWithinHalfAUnit) {
    const glm::vec3 eye(0.0f, 0.6f, 2.2f);
    const Picture picture = woolSeenFrom(eye, "wool-extent.png");
    const glm::vec3 toEye = glm::normalize(eye);
    const glm::vec3 across = glm::normalize(glm::cross(glm::vec3(0, 1, 0), toEye));
    const glm::vec3 up = glm::cross(toEye, across);
    const glm::ivec2 centre = pixelOf(0, {0, 0, 0});
    const int woolRed = picture.at(centre.x, centre.y, 0);
    for (int step = 0; step < 16; ++step) {
        const float angle = static_cast<float>(step) * 3.14159265f / 8.0f;
        const glm::vec3 direction = std::cos(angle) * across + std::sin(angle) * up;
        // Well inside the fleece's outline the view is mostly wool...
        const glm::ivec2 inside = pixelOf(0, 0.36f * direction);
        const float coverage = (picture.at(inside.x, inside.y, 0) - 51.0f) / static_cast<float>(woolRed - 51);
        EXPECT_GT(coverage, 0.5f) << "direction " << step;
        // ...and just past half a unit, where the slices' squares end, untouched.
        const glm::ivec2 outside = pixelOf(0, 0.55f * direction);
        EXPECT_EQ(picture.at(outside.x, outside.y, 0), 51) << "direction " << step;
        EXPECT_EQ(picture.at(outside.x, outside.y, 1), 153) << "direction " << step;
    }
}

TEST_F(FurScene, WoolShadesItselfAwayFromTheLight) {
    // From the side: the light comes from +z (the left of the picture) and above.
    const Picture picture = woolSeenFrom({1.6f, 0.2f, 0.0f}, "wool-side-lit.png");

    const glm::ivec2 lightSide = pixelOf(0, {0.0f, 0.1f, 0.25f});
    const glm::ivec2 farSide = pixelOf(0, {0.0f, -0.1f, -0.25f});
    EXPECT_GT(picture.brightness(lightSide.x, lightSide.y), picture.brightness(farSide.x, farSide.y) + 25.0f);
}

TEST_F(FurScene, CameraAlongTheLightDrawsTwentySlicesFrontToBack) {
    ObservedFur fur(1);
    viewFrom(-3.0f * lightDirection);
    renderedVertices = 0;
    drawFur(fur);
    ASSERT_EQ(fur.eyeSlices.size(), 20u);
    EXPECT_EQ(fur.lightSlices, 20);
    EXPECT_EQ(renderedVertices, 20 * 6 * 2 + 6);
    for (const ObservedFur::EyeBlend& blend : fur.eyeSlices) {
        EXPECT_TRUE(blend.enabled);
        EXPECT_EQ(blend.sourceColour, GL_DST_ALPHA);
        EXPECT_EQ(blend.destinationColour, GL_ONE);
        EXPECT_EQ(blend.sourceAlpha, GL_ZERO);
        EXPECT_EQ(blend.destinationAlpha, GL_ONE_MINUS_SRC_ALPHA);
    }
}

TEST_F(FurScene, BlendModeSwitchesWhenTheCameraCrossesThePlaneAcrossTheLight) {
    // The light runs along (0, -1, -1)/sqrt(2); the plane across it contains (1, 0, 0) and (0, 1, -1).
    const glm::vec3 across(0.0f, 1.0f, -1.0f);
    for (float downstream : {-1.0f, 1.0f}) {
        ObservedFur fur(2);
        cameraManager.releaseViews();
        cameraManager.initViews();
        // Slightly on the side the light comes from (the camera looks along the
        // light: front to back), or slightly beyond the plane (back to front).
        viewFrom(3.0f * glm::normalize(across) + downstream * 0.05f * lightDirection);
        drawFur(fur);
        ASSERT_FALSE(fur.eyeSlices.empty());
        EXPECT_EQ(fur.signs.front(), downstream);
        const ObservedFur::EyeBlend& blend = fur.eyeSlices.front();
        EXPECT_EQ(blend.sourceColour, downstream > 0 ? GL_ONE : GL_DST_ALPHA);
        EXPECT_EQ(blend.destinationColour, downstream > 0 ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
    }
}

TEST_F(FurScene, WithoutFurBlendingSlicesOverwriteAndWireframeDrawsLines) {
    ObservedFur fur(3);
    viewFrom({2, 1, 2});
    furBlending = false;
    wireframeMode = true;
    renderedVertices = 0;
    drawFur(fur);
    ASSERT_FALSE(fur.eyeSlices.empty());
    for (const ObservedFur::EyeBlend& blend : fur.eyeSlices)
        EXPECT_FALSE(blend.enabled);
    // Same count as filled: slices and the composition.
    EXPECT_EQ(renderedVertices, static_cast<int>(fur.eyeSlices.size()) * 12 + 6);
}

TEST_F(FurScene, LeavesTheEnginesStateAndCompositesPremultiplied) {
    ObservedFur fur(0);
    viewFrom({2, 1, 2});
    // A blend function no step of the wool uses, to see it come back.
    glBlendFuncSeparate(GL_SRC_COLOR, GL_DST_COLOR, GL_ONE_MINUS_DST_ALPHA, GL_CONSTANT_ALPHA);
    drawFur(fur);
    ASSERT_EQ(fur.compositions.size(), 1u);
    EXPECT_TRUE(fur.compositions[0].enabled);
    EXPECT_EQ(fur.compositions[0].sourceColour, GL_ONE);
    EXPECT_EQ(fur.compositions[0].destinationColour, GL_SRC_ALPHA);

    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    GLint depthFunction = 0, frameBuffer = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frameBuffer);
    EXPECT_EQ(depthFunction, GL_LESS);
    EXPECT_EQ(static_cast<unsigned>(frameBuffer), cameraManager.views[0].frameBuffer->id);
    GLint blend[4] = {};
    glGetIntegerv(GL_BLEND_SRC_RGB, &blend[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &blend[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blend[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blend[3]);
    EXPECT_EQ(blend[0], GL_SRC_COLOR);
    EXPECT_EQ(blend[1], GL_DST_COLOR);
    EXPECT_EQ(blend[2], GL_ONE_MINUS_DST_ALPHA);
    EXPECT_EQ(blend[3], GL_CONSTANT_ALPHA);
    glBlendFunc(GL_ONE, GL_ZERO);
}

TEST_F(FurScene, WoolIsHiddenBehindWhatTheViewAlreadyHolds) {
    ObservedFur fur(0);
    viewFrom({0.0f, 0.6f, 2.2f});
    // Something already drawn just in front of the camera covers the whole view:
    // its depth (0.6) lies in front of every slice but behind the composition quad (0.5).
    cameraManager.views[0].frameBuffer->bind();
    glClearDepth(0.6);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);

    drawFur(fur);
    const Picture picture = viewPicture(0);
    const glm::ivec2 centre = pixelOf(0, {0, 0, 0});
    EXPECT_EQ(picture.at(centre.x, centre.y, 0), 51);
    EXPECT_EQ(picture.at(centre.x, centre.y, 1), 153);
}

TEST_F(FurScene, NothingIsDrawnWithoutVolumeOrView) {
    ObservedFur fur;
    viewFrom({2, 1, 2});
    renderedVertices = 0;
    drawFur(fur); // no volume yet
    EXPECT_TRUE(fur.eyeSlices.empty());

    fur.setVolumeTexture(std::make_shared<Texture3D>(0));
    fur.draw(1, glm::mat4(1.0f), glm::mat4(1.0f), projection()); // no view 1
    EXPECT_TRUE(fur.eyeSlices.empty());
    EXPECT_EQ(renderedVertices, 0);
    fur.drawShadow(glm::mat4(1.0f), lightView, lightProjection);
    EXPECT_EQ(renderedVertices, 0);
}

TEST_F(FurScene, MipmappedFilterKeepsTheSingleLevelVolumeVisible) {
    ObservedFur fur;
    auto volume = std::make_shared<Texture3D>(0);
    fur.setVolumeTexture(volume);
    fur.setTextureFilter(GL_LINEAR_MIPMAP_LINEAR, GL_NEAREST);
    glBindTexture(GL_TEXTURE_3D, volume->id);
    GLint min = 0, mag = 0;
    glGetTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, &min);
    glGetTexParameteriv(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, &mag);
    EXPECT_EQ(min, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(mag, GL_NEAREST);

    viewFrom({0.0f, 0.6f, 2.2f});
    drawFur(fur);
    const Picture picture = viewPicture(0);
    const glm::ivec2 centre = pixelOf(0, {0, 0, 0});
    EXPECT_GT(picture.at(centre.x, centre.y, 0), 120); // still wool, not the green behind
}

namespace {

// The fur drawn the unbounded way: the whole eye buffer cleared, every slice
// and the composition over the whole view, as a reference for the bounded draw.
class UnboundedFur : public ObservedFur {
public:
    using ObservedFur::ObservedFur;

protected:
    void drawEyeSlice(const glm::mat4& sliceModel, const PixelRect&, const WoolDraw& wool) override {
        if (eyeSlices.empty()) {
            // The eye buffer is still bound from its clear: clear all of it.
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        ObservedFur::drawEyeSlice(sliceModel, wholeView(), wool);
    }
    void compositeFur(FrameBuffer& view, const PixelRect&) override {
        ObservedFur::compositeFur(view, wholeView());
    }

private:
    static PixelRect wholeView() {
        const PlayerView& view = cameraManager.views[0];
        return {0, 0, view.frameBuffer->width, view.frameBuffer->height};
    }
};

// Equal colours everywhere; the views' alpha is never shown.
bool sameColours(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height)
        return false;
    for (size_t i = 0; i < a.rgba.size(); ++i)
        if (i % 4 != 3 && a.rgba[i] != b.rgba[i])
            return false;
    return true;
}

} // namespace

TEST_F(FurScene, BoundedDrawGivesTheSamePictureAsTheWholeView) {
    // Close up, further off, and half out of the view's left edge.
    const glm::mat4 models[] = {sheepModel, glm::translate(glm::mat4(1.0f), glm::vec3(0.6f, -0.3f, -4.0f)) * sheepModel,
                                glm::translate(glm::mat4(1.0f), glm::vec3(-1.45f, 0.0f, -0.5f)) * sheepModel};
    for (const glm::mat4& M : models) {
        Picture bounded, unbounded;
        {
            std::srand(7); // the same fleece noise for both
            ObservedFur fur(0);
            viewFrom({0.0f, 0.6f, 2.2f});
            renderedVertices = 0;
            drawFur(fur, M);
            ASSERT_FALSE(fur.eyeSlices.empty());
            EXPECT_EQ(renderedVertices, static_cast<int>(fur.eyeSlices.size()) * 12 + 6);
            EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
            bounded = viewPicture(0);
        }
        {
            std::srand(7);
            UnboundedFur fur(0);
            viewFrom({0.0f, 0.6f, 2.2f});
            drawFur(fur, M);
            unbounded = viewPicture(0);
        }
        EXPECT_TRUE(sameColours(bounded, unbounded)) << "model at " << M[3].x << ", " << M[3].y << ", " << M[3].z;
    }
}

TEST_F(FurScene, SheepOutOfSightIsSkippedOnlyWithCulling) {
    // Behind the camera, which looks from (0, 0.6, 2.2) towards the origin.
    const glm::mat4 behind = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.6f, 5.0f)) * sheepModel;
    for (bool culling : {true, false}) {
        cullingEnabled = culling;
        ObservedFur fur(0);
        viewFrom({0.0f, 0.6f, 2.2f});
        renderedVertices = 0;
        drawFur(fur, behind);
        EXPECT_EQ(fur.eyeSlices.empty(), culling);
        EXPECT_EQ(renderedVertices, culling ? 0 : static_cast<int>(fur.eyeSlices.size()) * 12 + 6);
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
        // Either way the view is untouched.
        const Picture picture = viewPicture(0);
        for (int i = 0; i < picture.width * picture.height; ++i) {
            ASSERT_EQ(picture.rgba[static_cast<size_t>(i) * 4 + 0], 51) << "pixel " << i;
            ASSERT_EQ(picture.rgba[static_cast<size_t>(i) * 4 + 1], 153) << "pixel " << i;
        }
    }
    cullingEnabled = true;
}

namespace {

// The programs of `stems` built with `value` in place of the C++ constant
// `name`, put in the resource cache, where the fur material takes its
// programs from, for the object's lifetime.
class ProgramsWithConstant {
public:
    ProgramsWithConstant(const std::string& name, float value, const std::vector<std::string>& stems) {
        std::vector<ShaderConstant> constants = sharedShaderConstants;
        for (ShaderConstant& constant : constants)
            if (constant.name == name)
                constant.value = value;
        for (const std::string& stem : stems) {
            const std::string vertex = "resources/shaders/" + stem + ".vertexshader";
            const std::string fragment = "resources/shaders/" + stem + ".fragmentshader";
            const std::string key = vertex + fragment;
            saved[key] = shaderCache[key];
            shaderCache[key] = std::make_shared<Shader>(vertex, fragment, "", constants);
        }
    }
    ~ProgramsWithConstant() {
        for (const auto& [key, program] : saved) {
            if (program)
                shaderCache[key] = program;
            else
                shaderCache.erase(key);
        }
    }
    ProgramsWithConstant(const ProgramsWithConstant&) = delete;
    ProgramsWithConstant& operator=(const ProgramsWithConstant&) = delete;

private:
    std::map<std::string, std::shared_ptr<Shader>> saved; // what the cache held (null: nothing)
};

// Pixels whose colour is not the views' green background.
int woolPixels(const Picture& picture) {
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.at(x, y, 0) != 51 || picture.at(x, y, 1) != 153 || picture.at(x, y, 2) != 51)
                ++count;
    return count;
}

} // namespace

// The shaders take the fleece's edge from the C++ side: programs built with a
// smaller radius draw a smaller ball, with no wool where the game's radius has it.
TEST_F(FurScene, FleeceEndsAtTheRadiusItsProgramsAreBuiltWith) {
    const glm::vec3 eye(0.0f, 0.6f, 2.2f);
    const glm::vec3 toEye = glm::normalize(eye);
    const glm::vec3 across = glm::normalize(glm::cross(glm::vec3(0, 1, 0), toEye));
    const glm::vec3 up = glm::cross(toEye, across);
    struct Case {
        float radius;
        bool woolAtThreeTenths; // 0.36 units from the centre, across the view
    };
    const Case cases[] = {{fleeceRadius, true}, {0.3f, false}};
    int woolAtGameRadius = 0;
    for (const Case& c : cases) {
        const ProgramsWithConstant programs("fleeceRadius", c.radius, {"VolumeRendering", "VolumeLightRendering"});
        ObservedFur fur(0);
        viewFrom(eye);
        drawFur(fur);
        const Picture picture = viewPicture(0);
        for (int step = 0; step < 16; ++step) {
            const float angle = static_cast<float>(step) * 3.14159265f / 8.0f;
            const glm::ivec2 p = pixelOf(0, 0.36f * (std::cos(angle) * across + std::sin(angle) * up));
            const bool wool = picture.at(p.x, p.y, 0) != 51 || picture.at(p.x, p.y, 1) != 153;
            EXPECT_EQ(wool, c.woolAtThreeTenths) << "radius " << c.radius << ", direction " << step;
        }
        if (c.radius == fleeceRadius)
            woolAtGameRadius = woolPixels(picture);
        else
            EXPECT_LT(woolPixels(picture), woolAtGameRadius * 3 / 4) << "radius " << c.radius;
    }
}

namespace {

// The render scale the wool plans its draw for, set for the object's
// lifetime (the views keep their size: the pictures compare texel for texel).
class WoolDrawnAtScale {
public:
    explicit WoolDrawnAtScale(float scale) : saved(cameraManager.getRenderScale()) {
        cameraManager.setRenderScale(scale);
        for (PlayerView& view : cameraManager.views)
            view.frameBuffer->setDrawArea(view.frameBuffer->width, view.frameBuffer->height);
    }
    ~WoolDrawnAtScale() { cameraManager.setRenderScale(saved); }
    WoolDrawnAtScale(const WoolDrawnAtScale&) = delete;
    WoolDrawnAtScale& operator=(const WoolDrawnAtScale&) = delete;

private:
    float saved;
};

} // namespace

// Below full scale every view of a sheep reads the one light the first view
// filled: no light slices, no eye buffer to composite (the slices go over the
// view), and no fill again until the sheep moves or the light turns. At full
// scale the light slices take turns with the eye slices.
TEST_F(FurScene, BelowFullScaleTheViewsShareOneLightPerSheep) {
    viewFrom({-1.2f, 1.2f, 1.0f});
    addView(cameraAt({0.0f, 0.6f, 2.2f}, {0, 0, 0}), projection()); // view 1 looks from elsewhere
    ObservedFur fur(0);
    const auto drawBothViews = [&](const glm::mat4& M) {
        for (int player = 0; player < 2; ++player) {
            const PlayerView& view = cameraManager.views[static_cast<size_t>(player)];
            view.frameBuffer->bind();
            fur.draw(player, M, view.viewMatrix, view.projectionMatrix);
        }
    };
    {
        const WoolDrawnAtScale lower(0.5f);
        drawBothViews(sheepModel);
        EXPECT_EQ(fur.lightSlices, 0);
        EXPECT_FALSE(fur.eyeSlices.empty());
        EXPECT_TRUE(fur.compositions.empty()) << "the slices go straight over the views";
        EXPECT_EQ(fur.lightFills(), 1u) << "one fill for both views";
        drawBothViews(sheepModel); // the next frame, nothing moved
        EXPECT_EQ(fur.lightFills(), 1u);
        drawBothViews(glm::translate(glm::mat4(1.0f), glm::vec3(0.1f, 0.0f, 0.0f)) * sheepModel);
        EXPECT_EQ(fur.lightFills(), 2u) << "the sheep moved";
        setLightDirection(0.0f, -1.0f, -0.9f);
        drawBothViews(glm::translate(glm::mat4(1.0f), glm::vec3(0.1f, 0.0f, 0.0f)) * sheepModel);
        EXPECT_EQ(fur.lightFills(), 3u) << "the light turned";
        useGameLight();
    }
    {
        // Without the shortcut the shared light's slices go through the eye buffer.
        frameRenderState.shortcuts.heldBackWool = false;
        const WoolDrawnAtScale lower(0.5f);
        drawBothViews(sheepModel);
        frameRenderState.shortcuts.heldBackWool = true;
        EXPECT_EQ(fur.compositions.size(), 2u) << "one composition per view";
        EXPECT_EQ(fur.lightSlices, 0);
    }
    fur.eyeSlices.clear();
    fur.compositions.clear();
    drawBothViews(sheepModel);
    EXPECT_EQ(fur.lightSlices, static_cast<int>(fur.eyeSlices.size())) << "full scale: a light slice per eye slice";
    EXPECT_EQ(fur.compositions.size(), 2u);
    EXPECT_EQ(fur.lightFills(), 4u) << "the sheep went back to where it stood";
}

namespace {

// Where the wool's picture is not the views' green background.
bool isWool(const Picture& picture, int x, int y) {
    return picture.at(x, y, 0) != 51 || picture.at(x, y, 1) != 153 || picture.at(x, y, 2) != 51;
}

// The mean brightness of the wool pixels within `radius` of `centre`.
float woolBrightnessAround(const Picture& picture, const glm::ivec2& centre, int radius) {
    double sum = 0.0;
    int count = 0;
    for (int y = centre.y - radius; y <= centre.y + radius; ++y)
        for (int x = centre.x - radius; x <= centre.x + radius; ++x)
            if (isWool(picture, x, y)) {
                sum += picture.brightness(x, y);
                ++count;
            }
    return count > 0 ? static_cast<float>(sum / count) : 0.0f;
}

} // namespace

// How far the wool lit by the shared light is from the light slices' at the
// same resolution, seen from one seat.
struct SharedLightDifference {
    float worstPatch = 0.0f; // largest difference of a patch's mean brightness along the light's profile
    float litOverFar = 0.0f; // the shared light's lit side's patch over the far side's, brightness
    double meanDifference = 0.0; // per pixel that either picture covers with wool
};

// The limits: about one and a half times the largest the correct light gave
// (a worst patch of 23, a mean of 11.8), and the lit side brighter than the
// far side by a good deal (the least seen: 72). A light that the fleece does
// not shadow gave a worst patch of 112 to 153, a mean of 66 and a lit side no
// brighter than the far side.
constexpr float allowedPatchDifference = 34.0f;
constexpr float leastLitOverFar = 40.0f;
constexpr double allowedMeanDifference = 16.0;

// The wool lit by the shared light against the light slices' at the same
// resolution, from four seats: the same lit and shaded sides (the light's
// profile across the fleece from the sun's side to the far side, as means
// over patches where the fleece faces the camera, since its lumps shade each
// pixel their own way) and little difference pixel by pixel. A light left
// unshadowed by the fleece (the fill marching no steps) is told apart.
TEST_F(FurScene, SharedLightShadesTheFleeceAsTheLightSlicesDo) {
    const glm::vec3 towardsSun = -lightDirection;
    const auto compare = [&](const glm::vec3& eye, bool unshadowed) {
        Picture slices, shared;
        {
            ObservedFur fur(0);
            viewFrom(eye);
            drawFur(fur);
            slices = viewPicture(0);
        }
        {
            const WoolDrawnAtScale lower(0.5f);
            const std::unique_ptr<ProgramsWithConstant> noMarch =
                unshadowed ? std::make_unique<ProgramsWithConstant>("fleeceLightStepsPerLayer", 0.0f,
                                                                     std::vector<std::string>{"FleeceLightVolume"})
                           : nullptr;
            ObservedFur fur(0);
            viewFrom(eye);
            drawFur(fur);
            EXPECT_EQ(fur.lightSlices, 0);
            shared = viewPicture(0);
            writePng(screenshotFolder() + "/wool-shared-light.png", shared);
        }
        SharedLightDifference d;
        const glm::vec3 toEye = glm::normalize(eye);
        const glm::vec3 across = glm::normalize(towardsSun - glm::dot(towardsSun, toEye) * toEye);
        for (float offset : {0.3f, 0.15f, 0.0f, -0.15f, -0.3f}) {
            const glm::ivec2 at = pixelOf(0, offset * across);
            d.worstPatch = std::max(d.worstPatch, std::fabs(woolBrightnessAround(shared, at, 4) -
                                                            woolBrightnessAround(slices, at, 4)));
        }
        d.litOverFar = woolBrightnessAround(shared, pixelOf(0, 0.3f * across), 4) -
                       woolBrightnessAround(shared, pixelOf(0, -0.3f * across), 4);
        double sum = 0.0;
        int count = 0;
        for (int y = 0; y < slices.height; ++y)
            for (int x = 0; x < slices.width; ++x)
                if (isWool(slices, x, y) || isWool(shared, x, y)) {
                    sum += std::fabs(slices.brightness(x, y) - shared.brightness(x, y));
                    ++count;
                }
        d.meanDifference = sum / std::max(count, 1);
        std::printf("[ wool     ] seen from %.1f, %.1f, %.1f%s: worst patch %.1f, lit over far %.1f, mean %.2f\n",
                    eye.x, eye.y, eye.z, unshadowed ? " unshadowed" : "", d.worstPatch, d.litOverFar,
                    d.meanDifference);
        return d;
    };
    const auto alike = [](const SharedLightDifference& d) {
        return d.worstPatch <= allowedPatchDifference && d.litOverFar >= leastLitOverFar &&
               d.meanDifference <= allowedMeanDifference;
    };
    const glm::vec3 seats[] = {{1.6f, 0.2f, 0.0f}, {0.0f, 0.6f, 2.2f}, {0.0f, 0.8f, -2.0f}, {-1.2f, 1.2f, 1.0f}};
    for (const glm::vec3& eye : seats) {
        EXPECT_TRUE(alike(compare(eye, false))) << "seen from " << eye.x << ", " << eye.y << ", " << eye.z;
        EXPECT_FALSE(alike(compare(eye, true))) << "unshadowed, seen from " << eye.x << ", " << eye.y << ", " << eye.z;
    }
}

// The limits, over the pixels either picture covers with wool: a mean
// channel difference of 12 (seen: 5.9 to 8.8; the stack drawn in the wrong
// order over the view gave 13.7 to 73), and a largest of 100 (seen: 78 to
// 85, at the fleece's frayed rim, where each of many faint slices dims the
// view by less than the 8 bits can hold, while the eye buffer's transmittance
// keeps count).
constexpr int allowedOverViewLargest = 100;
constexpr double allowedOverViewMean = 12.0;

// Lit by the shared light, the slices drawn back to front straight over the
// view give the picture the eye buffer and its composition give, but for the
// rounding of each blend to 8 bits, from seats on either side of the plane
// across the light (the stack's order then reversed).
TEST_F(FurScene, WoolOverTheViewMatchesTheEyeBufferComposition) {
    viewFrom({0.0f, 0.0f, 2.0f});
    const auto draw = [&](const glm::vec3& eye, bool overView) {
        PlayerView& view = cameraManager.views[0];
        view.viewMatrix = cameraAt(eye, {0, 0, 0});
        view.frameBuffer->clear(true, true, 0.2f, 0.6f, 0.2f, 0.0f);
        frameRenderState.shortcuts.heldBackWool = overView;
        const WoolDrawnAtScale lower(0.5f);
        ObservedFur fur(0);
        drawFur(fur);
        frameRenderState.shortcuts.heldBackWool = true;
        EXPECT_EQ(fur.compositions.empty(), overView);
        return viewPicture(0);
    };
    struct Difference {
        int largest = 0;
        double mean = 0.0; // per pixel that either picture covers with wool
    };
    const auto differ = [](const Picture& a, const Picture& b) {
        Difference d;
        double sum = 0.0;
        int count = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                if (!isWool(a, x, y) && !isWool(b, x, y))
                    continue;
                for (int c = 0; c < 3; ++c) {
                    const int difference = std::abs(a.at(x, y, c) - b.at(x, y, c));
                    d.largest = std::max(d.largest, difference);
                    sum += difference;
                }
                ++count;
            }
        d.mean = sum / std::max(3 * count, 1);
        return d;
    };
    // Seats with the camera on the sun's side (slices front to back in the
    // stack) and on the far side (back to front).
    const glm::vec3 seats[] = {{0.0f, 0.8f, -2.0f}, {0.0f, 0.6f, 2.2f}, {1.6f, 0.2f, 0.0f}};
    for (const glm::vec3& eye : seats) {
        const Picture composed = draw(eye, false);
        const Picture over = draw(eye, true);
        const Difference d = differ(composed, over);
        std::printf("[ wool     ] over the view from %.1f, %.1f, %.1f: largest %d, mean %.2f\n", eye.x, eye.y, eye.z,
                    d.largest, d.mean);
        EXPECT_LE(d.largest, allowedOverViewLargest) << "seen from " << eye.x << ", " << eye.y << ", " << eye.z;
        EXPECT_LE(d.mean, allowedOverViewMean) << "seen from " << eye.x << ", " << eye.y << ", " << eye.z;
    }
}

// All sheep's light volumes lie in one texture, filled together in a batch:
// a sheep whose volume is not the texture's first, filled beside another
// sheep's (placed elsewhere, with another fleece), reads its own light: its
// wool looks as it does with the texture to itself, but for the filter's
// rounding.
TEST_F(FurScene, SheepSharingTheLightTextureEachReadTheirOwn) {
    viewFrom({0.0f, 0.6f, 2.2f});
    const WoolDrawnAtScale lower(0.5f);
    // The volume is made from random numbers: both draws read this one.
    const auto fleece = std::make_shared<Texture3D>(0);
    Picture alone;
    {
        ObservedFur fur;
        fur.setVolumeTexture(fleece);
        drawFur(fur);
        alone = viewPicture(0);
    }
    cameraManager.views[0].frameBuffer->clear(true, true, 0.2f, 0.6f, 0.2f, 0.0f);
    ObservedFur other(1);
    ObservedFur fur; // the texture's second volume
    fur.setVolumeTexture(fleece);
    {
        const FleeceLight::FillBatch batch;
        other.fillSharedLight(glm::translate(glm::mat4(1.0f), glm::vec3(0.3f, 0.0f, 0.0f)) * sheepModel);
        fur.fillSharedLight(sheepModel);
        EXPECT_EQ(fur.lightFills(), 1u);
    }
    drawFur(fur);
    EXPECT_EQ(fur.lightFills(), 1u) << "filled by the batch";
    EXPECT_EQ(other.lightFills(), 1u);
    const Picture beside = viewPicture(0);
    int largest = 0;
    for (size_t i = 0; i < alone.rgba.size(); ++i)
        if (i % 4 != 3)
            largest = std::max(largest, std::abs(alone.rgba[i] - beside.rgba[i]));
    EXPECT_LE(largest, 1);
}
