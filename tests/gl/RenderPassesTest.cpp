#include <algorithm>
#include <memory>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "CameraManager.h"
#include "Engine.h"
#include "FleeceLight.h"
#include "FrameBuffer.h"
#include "GameObject.h"
#include "IGameManager.h"
#include "IMaterial.h"
#include "RenderPasses.h"
#include "RenderScene.h"
#include "Material3D.h"
#include "SceneFiles.h"
#include "SkyboxMaterial.h"
#include "Texture3D.h"
#include "Shader.h"

using namespace Brisvane;
using namespace testsupport;

namespace {

// Records the calls the passes make on a material.
class RecordingMaterial : public IMaterial {
public:
    // Materials in one test share a single log, so it shows the order of calls across objects.
    // Only a reference is kept: the vector must outlive the last pass that draws the material.
    explicit RecordingMaterial(std::vector<std::string>& log) : log(log) {}
    void draw(int player, const glm::mat4&, const glm::mat4& V, const glm::mat4&) override {
        // Asked at the moment of the draw, so the entry shows the target this call would have
        // rendered into, not the one left bound after the pass.
        GLint frameBuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frameBuffer);
        // V[3][0] is the view matrix's x translation: an eye at x = 1 looking straight along -z
        // gives -1. The cast cuts towards zero, so test cameras need whole x positions and no turn
        // to be told apart reliably.
        log.push_back("draw " + std::to_string(player) + " fb " + std::to_string(frameBuffer) + " v " +
                      std::to_string(static_cast<int>(V[3][0])));
    }
    void drawShadow(const glm::mat4&, const glm::mat4&, const glm::mat4&) override { log.push_back("shadow"); }
    void setTextureFilter(unsigned, unsigned) override {}

private:
    std::vector<std::string>& log;
};

class RenderPassesFixture : public RenderTest {};

// A small course built in code: grass, crates, a post, a stone, two sheep with
// wool over their bodies, and a sky, added in the order the race adds them.
class TestScene : public RenderTest {
protected:
    void SetUp() override {
        // A fatal failure in the base set-up only returns from that function. The macro stops here
        // as well, before the light is set on a half-built environment.
        ASSERT_NO_FATAL_FAILURE(RenderTest::SetUp());
        useGameLight();
    }

    // Side faces fade from blue at the top to a pale horizon; the first row of
    // a side face's file is its top.
    static glm::ivec3 skyFace(int face, int, int y) {
        const glm::vec3 zenith(70, 120, 200), horizon(205, 218, 232), below(95, 105, 85);
        if (face == 2)
            return glm::ivec3(zenith);
        if (face == 3)
            return glm::ivec3(below);
        // Rows 0 to 31 map to t = 0 to 1, so this expects faces 32 pixels high. Squaring t keeps
        // the blue longer: row 15 gives t = 0.48 and a weight of 0.23, hence red 70 + 135 * 0.23 =
        // 101, while row 31 is exactly the horizon colour.
        const float t = static_cast<float>(y) / 31.0f;
        return glm::ivec3(zenith + (horizon - zenith) * (t * t));
    }

    // Cheap repeatable per-pixel noise, 0..1.
    static float noise(int x, int y) {
        // The arithmetic is unsigned because these products overflow, and unsigned overflow is
        // defined to wrap. Pixel (0, 0) hashes to 0, so its noise is 0.
        unsigned n = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
        n = (n ^ (n >> 13)) * 1274126177u;
        // The low 16 bits are divided by their largest value, so both 0 and 1 can be reached.
        return static_cast<float>((n ^ (n >> 16)) & 0xFFFF) / 65535.0f;
    }

    Bytes grass() const {
        return imageBmp(64, 64, [](int x, int y) {
            const float n = noise(x, y);
            return glm::ivec3(60 + 30 * n, 125 + 40 * n, 45 + 15 * n);
        });
    }
    Bytes planks() const {
        return imageBmp(32, 32, [](int x, int y) {
            // x / 4 holds one noise value over four pixels, which draws the grain as short streaks
            // along x; each eighth column is darkened as a seam. The factor stays within 0.45 to
            // 1, so no channel exceeds its base colour.
            const float grain = 0.8f + 0.2f * noise(x / 4, y) + ((x % 8 == 0) ? -0.35f : 0.0f);
            return glm::ivec3(glm::vec3(150, 100, 55) * grain);
        });
    }
    Bytes stone() const {
        return imageBmp(32, 32, [](int x, int y) {
            // Grey runs from 120 to 170, so the slightly lower blue stays between 115 and 165 and
            // needs no clamping.
            const int g = static_cast<int>(120 + 50 * noise(x, y));
            return glm::ivec3(g, g, g - 5);
        });
    }

    GameObject* addSheep(const glm::vec3& position, int colour) {
        auto* fur = new Material3D("", "resources/shaders/VolumeRendering.vertexshader",
                                   "resources/shaders/VolumeRendering.fragmentshader", "");
        fur->setVolumeTexture(std::make_shared<Texture3D>(colour));
        GameObject* sheep = addObject(fur, position);
        sheep->scale(0.5f, 0.5f, 0.5f); // as the race draws its sheep
        auto* body = new GameObject();
        body->setMaterial(litMaterial("body", sphereObj({0, 0, 0}, 0.56f, 12, 16), solidBmp(4, 4, 70, 65, 60)));
        sheep->addChild(body);
        // Kept here until the fixture is destroyed, because the sheep refers to its body in every
        // later frame without owning it.
        bodies.emplace_back(body);
        return sheep;
    }

    // The pixel checks rely on these positions: OnePlayerFrame samples the wool of the sheep at
    // the origin and the shadow behind the post at x = 1.6. Move an object and its sample point
    // has to move too.
    void buildCourse() {
        addObject(litMaterial("grass", groundObj(60.0f, 0.0f, 24.0f), grass()));
        addObject(litMaterial("crate", boxObj({-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}), planks()), {-2.5f, 0, -3});
        addObject(litMaterial("bigcrate", boxObj({-0.6f, 0, -0.6f}, {0.6f, 1.2f, 0.6f}), planks()), {2.2f, 0, -6});
        addObject(litMaterial("post", boxObj({-0.12f, 0, -0.12f}, {0.12f, 3, 0.12f}), planks()), {1.6f, 0, -1.2f});
        addObject(litMaterial("stone", sphereObj({0, 0, 0}, 0.6f, 16, 24), stone()), {-1.2f, 0.35f, -8});
        addObject(new SkyboxMaterial());
        addSheep({0, 0.45f, 0}, 0);
        addSheep({1.1f, 0.45f, -2.6f}, 2);
    }

    // The sky fills every pixel that no object covers: none keeps the views' clear colour.
    static void expectNoClearColourLeft(const Picture& picture) {
        // The clear colour (0.2, 0.6, 0.2) is stored as 51, 153, 51. Counting rather than stopping
        // at the first hit lets a failure report how large the gap is.
        int cleared = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (picture.at(x, y, 0) == 51 && picture.at(x, y, 1) == 153 && picture.at(x, y, 2) == 51)
                    ++cleared;
        EXPECT_EQ(cleared, 0);
    }

    std::vector<std::unique_ptr<GameObject>> bodies; // children are not owned by their parent
};

} // namespace

TEST_F(RenderPassesFixture, ShadowMapIsADepthOnlyTargetOf4096Texels) {
    // These are ASSERTs because the pointers are dereferenced below.
    ASSERT_NE(shadowDepthTexture, nullptr);
    ASSERT_NE(shadowFrameBuffer, nullptr);
    ASSERT_NE(depthProgram, nullptr);
    EXPECT_EQ(lightMVPLocation, glGetUniformLocation(depthProgram->id, "lightMVP"));
    // Needed beside the comparison above: for a uniform missing from the program both sides there
    // would be -1 and match.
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

    // The draw buffer setting belongs to each frame buffer object, so the shadow target has to be
    // bound before it is queried.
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
    // Clear depth is context state. Back at 1, the pass does not inherit the 0.25 used for the
    // garbage.
    glClearDepth(1.0);

    renderShadowPass(gameObjectScene);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 4096);
    EXPECT_EQ(viewport[3], 4096);
    EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    // The starting values differ from the expected 4 and 0, so a query that writes nothing cannot
    // pass.
    GLfloat factor = 0, units = -1;
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    EXPECT_EQ(factor, 4.0f);
    EXPECT_EQ(units, 0.0f);

    std::vector<float> depth(4096u * 4096u);
    glBindTexture(GL_TEXTURE_2D, shadowDepthTexture->id);
    // Reads the stored depths; the texture's compare mode affects sampling in shaders, not this
    // call. Since 1 is the farthest depth, a minimum of 1 means that every texel was cleared.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    EXPECT_EQ(*std::min_element(depth.begin(), depth.end()), 1.0f);

    renderPlayerViews(gameObjectScene);
    // The enable flag stays on after the view pass; it is the factor, back at 0, that keeps the
    // shadow offset out of the views.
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

    renderShadowPass(gameObjectScene);
    renderPlayerViews(gameObjectScene);
    // GL hands out frame buffer names at run time, so the expected text is built from the views
    // themselves.
    const std::string fb0 = std::to_string(cameraManager.views[0].frameBuffer->id);
    const std::string fb1 = std::to_string(cameraManager.views[1].frameBuffer->id);
    // Children before their parent; player 0 with view 0's frame buffer and camera.
    EXPECT_EQ(log, (std::vector<std::string>{"shadow", "shadow", "draw 0 fb " + fb0 + " v -1",
                                             "draw 0 fb " + fb0 + " v -1", "draw 1 fb " + fb1 + " v -2",
                                             "draw 1 fb " + fb1 + " v -2"}));

    // Both views were cleared to (0.2, 0.6, 0.2, 0) first.
    for (int player = 0; player < 2; ++player) {
        // The recording material draws nothing, so pixel (10, 10) still holds the clear colour.
        // Two players share the 48 rows, which leaves 24 for each view.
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
    renderPlayerViews(gameObjectScene);
    EXPECT_EQ(log.size(), 1u); // players 1 and 2 have no view

    log.clear();
    useWindow(64, 48, 1);
    // This joins the view from the first half, so two views now stand against one player.
    addView(cameraAt({0, 0, 5}, {0, 0, 0}), projection());
    renderPlayerViews(gameObjectScene);
    EXPECT_EQ(log.size(), 1u); // the second view lies beyond the player count
}

// A game that covers the views of the players it was told about.
class CoveringGame : public IGameManager {
public:
    void init() override {}
    void deinit() override {}
    void update(double) override {}
    void draw() override {}
    bool coversView(int player) const override {
        // An empty list covers no view; order and duplicates make no difference.
        return std::find(covered.begin(), covered.end(), player) != covered.end();
    }
    std::vector<int> covered;
};

TEST_F(RenderPassesFixture, ViewsTheGameCoversAreOnlyClearedWhileThatShortcutIsOn) {
    useWindow(64, 48, 2);
    addView(cameraAt({1, 0, 5}, {1, 0, 0}), projection());
    addView(cameraAt({2, 0, 5}, {2, 0, 0}), projection());
    std::vector<std::string> log;
    addObject(new RecordingMaterial(log));
    CoveringGame game;
    game.covered = {1};
    gameManager = &game;
    const std::string fb0 = std::to_string(cameraManager.views[0].frameBuffer->id);
    const std::string fb1 = std::to_string(cameraManager.views[1].frameBuffer->id);

    renderPlayerViews(gameObjectScene);
    EXPECT_EQ(log, (std::vector<std::string>{"draw 0 fb " + fb0 + " v -1"})) << "player 1's view is covered";

    log.clear();
    // With the shortcut off, the game's answer no longer keeps player 1's view from being drawn.
    frameRenderState.shortcuts.skipCoveredViews = false;
    renderPlayerViews(gameObjectScene);
    EXPECT_EQ(log, (std::vector<std::string>{"draw 0 fb " + fb0 + " v -1", "draw 1 fb " + fb1 + " v -2"}));
    // The game lives on this function's stack, so the global pointer must be cleared before it
    // returns. The checks above are EXPECTs, which do not return early and skip this line.
    gameManager = nullptr;
}

TEST_F(RenderPassesFixture, RenderedVerticesCountShadowAndEachView) {
    useWindow(64, 48, 2);
    useGameLight();
    addView(cameraAt({0, 5, 10}, {0, 0, 0}), projection());
    addView(cameraAt({5, 5, 10}, {0, 0, 0}), projection());
    addObject(litMaterial("box", boxObj({-1, 0, -1}, {1, 2, 1}), solidBmp(4, 4, 128, 128, 128)));
    // The passes add to this counter, so it starts from a known 0.
    renderedVertices = 0;
    renderShadowPass(gameObjectScene);
    // A box has 6 faces of 2 triangles with 3 vertices each: 36.
    EXPECT_EQ(renderedVertices, 36);
    renderPlayerViews(gameObjectScene);
    // The counter runs on from the shadow pass: one shadow drawing plus two views make 108.
    EXPECT_EQ(renderedVertices, 36 * 3);
}

TEST_F(TestScene, OnePlayerFrame) {
    useTestSky(skyFace);
    useWindow(800, 600, 1);
    buildCourse();
    // Behind the first sheep, as its follower camera stands.
    addView(cameraAt({0, 1.95f, 5}, {0, 0.45f, 0}), projection());
    renderFrame();
    const Picture picture = viewPicture(0);
    writePng(screenshotFolder() + "/scene-one-player.png", picture);

    expectNoClearColourLeft(picture);
    // The near sheep's wool is light over its dark body.
    const glm::ivec2 sheep = pixelOf(0, {0, 0.5f, 0});
    // The body's texture is only (70, 65, 60), far below this limit, so a missing fleece shows up
    // here.
    EXPECT_GT(picture.brightness(sheep.x, sheep.y), 140.0f);
    // The post's shadow runs away from the camera (the light shines along -z) over the grass.
    const auto meanBrightness = [&picture](const glm::ivec2& centre) {
        // The mean of 5 x 5 pixels evens out the grass noise, whose green alone varies from 125 to
        // 165. The centre must lie at least two pixels inside the picture.
        float sum = 0.0f;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                sum += picture.brightness(centre.x + dx, centre.y + dy);
        return sum / 25.0f;
    };
    const float shadow = meanBrightness(pixelOf(0, {1.6f, 0, -3.0f}));
    // Same z as the shadow point but 0.8 to the side, clear of the post, which spans x 1.48 to
    // 1.72.
    const float grassBeside = meanBrightness(pixelOf(0, {2.4f, 0, -3.0f}));
    EXPECT_LT(shadow, 0.7f * grassBeside);
}

TEST_F(TestScene, FourPlayersComposedInTheWindow) {
    useTestSky(skyFace);
    useWindow(800, 600, 4);
    ASSERT_NO_FATAL_FAILURE(resizeTestWindow(800, 600));
    buildCourse();
    addView(cameraAt({0, 1.95f, 5}, {0, 0.45f, 0}), projection());
    addView(cameraAt({1.1f, 1.95f, 2.4f}, {1.1f, 0.45f, -2.6f}), projection());
    addView(cameraAt({-4, 2.5f, 1}, {0, 0.5f, -2}), projection());
    addView(cameraAt({3, 1.2f, -9}, {0.5f, 0.6f, -1.5f}), projection());
    renderFrame();
    // Comes after renderFrame, since it puts together what the views already hold; the picture is
    // then read from the window rather than from one view.
    cameraManager.composeViews();
    const Picture window = readWindow(800, 600);
    // The pixels compared below are the centres of two neighbouring 400 x 300 quarters. Red + 1000
    // * green packs two channels into one number without clashes, as red is at most 255: (51, 153)
    // becomes 153051.
    writePng(screenshotFolder() + "/scene-four-players.png", window);
    // Each quarter shows its own view: the quarters differ.
    EXPECT_NE(window.at(200, 150, 0) + 1000 * window.at(200, 150, 1), window.at(600, 150, 0) + 1000 * window.at(600, 150, 1));
}

TEST_F(TestScene, UnderTheGameSky) {
    // The build generates the game's sky into resources/ beside the tests.
    useWindow(1024, 768, 1);
    buildCourse();
    addView(cameraAt({-1.5f, 1.6f, 4.5f}, {0.5f, 0.6f, -2.0f}), projection());
    renderFrame();
    const Picture picture = viewPicture(0);
    writePng(screenshotFolder() + "/scene-game-sky.png", picture);
    expectNoClearColourLeft(picture);
}

namespace {

// Wool whose draws are logged: the player of each stack of eye slices (once
// per stack) and how often its light volume has been filled by then.
class LoggedWool : public Material3D {
public:
    explicit LoggedWool(std::vector<std::string>& log)
        : Material3D("", "resources/shaders/VolumeRendering.vertexshader",
                     "resources/shaders/VolumeRendering.fragmentshader", ""),
          log(log) {
        setVolumeTexture(std::make_shared<Texture3D>(0));
    }
    unsigned int lightFills() const { return sharedFleeceLight().fillCount(); }

protected:
    void drawEyeSlice(const glm::mat4& sliceModel, const PixelRect& region, const WoolDraw& wool) override {
        Material3D::drawEyeSlice(sliceModel, region, wool);
        GLint frameBuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frameBuffer);
        const std::string entry = "wool fb " + std::to_string(frameBuffer);
        if (log.empty() || log.back() != entry)
            log.push_back(entry);
    }

private:
    std::vector<std::string>& log;
};

// An opaque material that logs its draws with the wool's light fills so far.
class OpaqueBeforeWool : public IMaterial {
public:
    OpaqueBeforeWool(std::vector<std::string>& log, const LoggedWool& wool) : log(log), wool(wool) {}
    void draw(int player, const glm::mat4&, const glm::mat4&, const glm::mat4&) override {
        log.push_back("opaque " + std::to_string(player) + " fills " + std::to_string(wool.lightFills()));
    }
    void drawShadow(const glm::mat4&, const glm::mat4&, const glm::mat4&) override {}
    void setTextureFilter(unsigned, unsigned) override {}

private:
    std::vector<std::string>& log;
    const LoggedWool& wool;
};

} // namespace

// Below full scale the sheep's light volume is filled before the first view,
// and the wool waits until every view holds its opaque picture, drawn
// straight into its view's frame buffer. At full scale, and without that
// shortcut, each view is drawn whole in turn (the wool through its eye buffer).
TEST_F(RenderPassesFixture, BelowFullScaleTheWoolFollowsEveryViewsOpaqueWork) {
    useWindow(64, 48, 2);
    useGameLight();
    addView(cameraAt({0, 0.5f, 2}, {0, 0, 0}), projection());
    addView(cameraAt({2, 0.5f, 0}, {0, 0, 0}), projection());
    std::vector<std::string> log;
    auto* wool = new LoggedWool(log);
    addObject(new OpaqueBeforeWool(log, *wool));
    GameObject* sheep = addObject(wool);
    sheep->scale(0.5f, 0.5f, 0.5f);
    const std::string view0 = "wool fb " + std::to_string(cameraManager.views[0].frameBuffer->id);
    const std::string view1 = "wool fb " + std::to_string(cameraManager.views[1].frameBuffer->id);
    const auto frameAt = [&](float scale) {
        log.clear();
        cameraManager.setRenderScale(scale);
        renderPlayerViews(gameObjectScene);
        cameraManager.setRenderScale(1.0f);
        return log;
    };
    // The light is filled once: the sheep stands still from frame to frame.
    EXPECT_EQ(frameAt(0.5f), (std::vector<std::string>{"opaque 0 fills 1", "opaque 1 fills 1", view0, view1}));
    EXPECT_EQ(frameAt(0.5f), (std::vector<std::string>{"opaque 0 fills 1", "opaque 1 fills 1", view0, view1}));

    const std::vector<std::string> full = frameAt(1.0f);
    ASSERT_EQ(full.size(), 4u);
    EXPECT_EQ(full[0], "opaque 0 fills 1");
    EXPECT_EQ(full[2], "opaque 1 fills 1") << "view 0's wool is drawn before view 1's opaque work";
    EXPECT_NE(full[1], view0) << "at full scale the wool goes into its eye buffer";

    frameRenderState.shortcuts.heldBackWool = false;
    sheep->translate(0.2f, 0.0f, 0.0f); // a new place: the light is filled again, by view 0's wool
    const std::vector<std::string> inTurn = frameAt(0.5f);
    frameRenderState.shortcuts.heldBackWool = true;
    ASSERT_EQ(inTurn.size(), 4u);
    EXPECT_EQ(inTurn[0], "opaque 0 fills 1");
    EXPECT_EQ(inTurn[2], "opaque 1 fills 2");

    // Every view covered by its place image: no wool is seen, and none is lit.
    SceneDrawing covered = gameObjectScene;
    covered.viewCovered = [](int) { return true; };
    sheep->translate(0.2f, 0.0f, 0.0f);
    log.clear();
    cameraManager.setRenderScale(0.5f);
    renderPlayerViews(covered);
    cameraManager.setRenderScale(1.0f);
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_EQ(wool->lightFills(), 2u) << "no view shows the wool";
    EXPECT_EQ(frameAt(0.5f).front(), "opaque 0 fills 3") << "lit once a view shows the wool again";
}
