#include <memory>
#include <ostream>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "CameraManager.h"
#include "GlTestContext.h"
#include "LaunchSettings.h"
#include "Pixels.h"
#include "RenderPasses.h"
#include "RenderTexture.h"
#include "VertexArray.h"

using namespace Brisvane;
using testsupport::GlTest;
using testsupport::Picture;

namespace {

struct Colour {
    int r, g, b;
};

// Each view is cleared to its own colour; the window keeps (0, 0, 0.4) where no view lands.
const Colour viewColours[4] = {{255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {255, 0, 255}};
const Colour windowClear = {0, 0, 102};

struct Layout {
    int players, width, height;
};

void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.players << " players in " << layout.width << " x " << layout.height;
}

class ViewsFixture : public GlTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GlTest::SetUp());
        savedSettings = launchSettings;
        cameraManager.initViews();
        // Core-profile draws need a vertex array object; in the game the debug drawer's serves.
        vertexArray = std::make_unique<VertexArray>();
        contextReady = true;
    }
    void TearDown() override {
        if (!contextReady) {
            GlTest::TearDown();
            return;
        }
        vertexArray.reset();
        cameraManager.releaseViews();
        launchSettings = savedSettings;
        GlTest::TearDown();
    }

    // Adds `count` views, each cleared to its colour.
    void addClearedViews(int count) {
        for (int i = 0; i < count; ++i) {
            cameraManager.addView(nullptr, glm::mat4(1.0f), glm::mat4(1.0f), i);
            const Colour& c = viewColours[i];
            cameraManager.views.back().frameBuffer->clear(true, true, c.r / 255.0f, c.g / 255.0f,
                                                          c.b / 255.0f, 1.0f);
        }
    }

    // Composes `views` cleared views for `players` players in a window of
    // width x height and reads the window back.
    Picture composeLayout(int players, int width, int height, int views) {
        launchSettings.width = width;
        launchSettings.height = height;
        launchSettings.playerCount = players;
        testsupport::resizeTestWindow(width, height);
        addClearedViews(views);
        cameraManager.composeViews();
        return testsupport::readWindow(width, height);
    }

    LaunchSettings savedSettings;
    bool contextReady = false;
    std::unique_ptr<VertexArray> vertexArray;
};

class CompositionTest : public ViewsFixture, public ::testing::WithParamInterface<Layout> {};

} // namespace

TEST_P(CompositionTest, EveryWindowPixelShowsTheViewOfItsRectangle) {
    const Layout layout = GetParam();
    const Picture window = composeLayout(layout.players, layout.width, layout.height, layout.players);
    ASSERT_FALSE(HasFatalFailure());

    // Where each view should land, in window pixels (y from the bottom).
    ViewportRect expected[4];
    for (int i = 0; i < 4; ++i)
        expected[i] = viewportFor(viewRectFor(layout.players, i), layout.width, layout.height);
    int wrong = 0;
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x) {
            Colour want = windowClear;
            for (int i = 0; i < layout.players; ++i) {
                const ViewportRect& r = expected[i];
                if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height)
                    want = viewColours[i];
            }
            if (window.at(x, y, 0) != want.r || window.at(x, y, 1) != want.g || window.at(x, y, 2) != want.b) {
                if (++wrong <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is (" << window.at(x, y, 0) << ", "
                                  << window.at(x, y, 1) << ", " << window.at(x, y, 2) << ")";
            }
        }
    EXPECT_EQ(wrong, 0);

    // Spot checks of the layout itself: player 0 at the bottom left.
    EXPECT_EQ(window.at(1, 1, 0), 255);
    EXPECT_EQ(window.at(1, 1, 1), 0);
    if (layout.players == 3) {
        // The fourth quarter keeps the clear colour (0, 0, 0.4).
        EXPECT_EQ(window.at(layout.width - 2, layout.height - 2, 2), 102);
        EXPECT_EQ(window.at(layout.width - 2, layout.height - 2, 0), 0);
    }
    // The composition leaves blending off and the window bound.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
}

INSTANTIATE_TEST_SUITE_P(Players, CompositionTest,
                         ::testing::Values(Layout{1, 320, 240}, Layout{2, 320, 240}, Layout{3, 320, 240},
                                           Layout{4, 320, 240}, Layout{4, 1025, 769}, Layout{3, 1025, 768},
                                           Layout{2, 1025, 769}));

// Copying the views into the window gives exactly the pixels that drawing
// them as textured quads gives, also where quarters are filtered down.
TEST_P(CompositionTest, CopiesGiveTheSamePixelsAsQuads) {
    const Layout layout = GetParam();
    launchSettings.width = layout.width;
    launchSettings.height = layout.height;
    launchSettings.playerCount = layout.players;
    testsupport::resizeTestWindow(layout.width, layout.height);
    addClearedViews(layout.players);
    unsigned seed = 7;
    for (PlayerView& view : cameraManager.views) {
        std::vector<unsigned char> texels(static_cast<size_t>(view.colourTexture->width) *
                                          view.colourTexture->height * 4);
        for (unsigned char& value : texels) {
            seed = seed * 1664525u + 1013904223u;
            value = static_cast<unsigned char>(seed >> 24);
        }
        glBindTexture(GL_TEXTURE_2D, view.colourTexture->id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, view.colourTexture->width, view.colourTexture->height, GL_RGBA,
                        GL_UNSIGNED_BYTE, texels.data());
    }
    const RenderShortcuts saved = frameRenderState.shortcuts;
    frameRenderState.shortcuts.copiedComposition = false;
    cameraManager.composeViews();
    const Picture quads = testsupport::readWindow(layout.width, layout.height);
    frameRenderState.shortcuts.copiedComposition = true;
    cameraManager.composeViews();
    cameraManager.composeViews(); // what one frame leaves must not change the next
    const Picture copies = testsupport::readWindow(layout.width, layout.height);
    frameRenderState.shortcuts = saved;
    EXPECT_TRUE(quads.rgba == copies.rgba);
}

TEST_F(ViewsFixture, OddWidthGivesQuartersOf512And513Pixels) {
    const Picture window = composeLayout(4, 1025, 768, 4);
    ASSERT_FALSE(HasFatalFailure());
    // Bottom row: player 0 up to x = 511, player 1 from 512 on; top row: players 2 and 3.
    EXPECT_EQ(window.at(511, 0, 1), 0);   // red
    EXPECT_EQ(window.at(512, 0, 1), 255); // green
    EXPECT_EQ(window.at(511, 767, 2), 0);   // yellow
    EXPECT_EQ(window.at(512, 767, 2), 255); // magenta
    EXPECT_EQ(window.at(0, 383, 0), 255);
    EXPECT_EQ(window.at(0, 384, 1), 255);
}

TEST_F(ViewsFixture, ViewsBeyondThePlayerCountAreNotShown) {
    const Picture window = composeLayout(1, 200, 100, 2);
    ASSERT_FALSE(HasFatalFailure());
    for (int x : {0, 100, 199})
        for (int y : {0, 50, 99})
            EXPECT_EQ(window.at(x, y, 1), 0) << x << ", " << y; // view 0 (red) everywhere
}

TEST_F(ViewsFixture, AddViewBuildsTargetsAtTheRenderTargetSize) {
    launchSettings.width = 300;
    launchSettings.height = 201;
    launchSettings.playerCount = 2;
    PlayerView& view = cameraManager.addView(nullptr, glm::mat4(2.0f), glm::mat4(3.0f), 0);
    EXPECT_EQ(view.viewMatrix, glm::mat4(2.0f));
    EXPECT_EQ(view.projectionMatrix, glm::mat4(3.0f));

    for (const RenderTexture* texture : {view.colourTexture.get(), view.depthTexture.get()}) {
        glBindTexture(GL_TEXTURE_2D, texture->id);
        GLint width = 0, height = 0, format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(width, 300);
        EXPECT_EQ(height, 100); // half of 201, integer division
        EXPECT_TRUE(format == GL_RGBA || format == GL_RGBA8 || format == GL_DEPTH24_STENCIL8) << format;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, view.frameBuffer->id);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    GLint depthName = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &depthName);
    EXPECT_EQ(static_cast<unsigned>(depthName), view.depthTexture->id);
}

TEST_F(ViewsFixture, RemoveViewMovesTheOthersForwardAndReleasesItsTargets) {
    launchSettings.width = 64;
    launchSettings.height = 64;
    launchSettings.playerCount = 3;
    for (int i = 0; i < 3; ++i)
        cameraManager.addView(nullptr, glm::mat4(static_cast<float>(i + 1)), glm::mat4(1.0f), i);
    const unsigned removedTexture = cameraManager.views[1].colourTexture->id;
    const unsigned removedFrameBuffer = cameraManager.views[1].frameBuffer->id;

    cameraManager.removeView(1);
    ASSERT_EQ(cameraManager.views.size(), 2u);
    EXPECT_EQ(cameraManager.views[0].viewMatrix, glm::mat4(1.0f));
    EXPECT_EQ(cameraManager.views[1].viewMatrix, glm::mat4(3.0f));
    EXPECT_EQ(cameraManager.views[1].index, 2); // the index records the creation order
    EXPECT_FALSE(glIsTexture(removedTexture));
    EXPECT_FALSE(glIsFramebuffer(removedFrameBuffer));

    cameraManager.removeView(5); // outside the list: ignored
    cameraManager.removeView(-1);
    EXPECT_EQ(cameraManager.views.size(), 2u);
}

namespace {

// Clears the part of every view that its render scale draws into: the left
// half of that part to the view's colour, the right half to black. The rest
// of each target holds a stale white.
void fillDrawAreas() {
    for (size_t i = 0; i < cameraManager.views.size(); ++i) {
        FrameBuffer& target = *cameraManager.views[i].frameBuffer;
        target.clear(true, true, 1.0f, 1.0f, 1.0f, 1.0f);
        const Colour& c = viewColours[i];
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, target.drawWidth / 2, target.drawHeight);
        target.clear(true, false, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
        glScissor(target.drawWidth / 2, 0, target.drawWidth - target.drawWidth / 2, target.drawHeight);
        target.clear(true, false, 0.0f, 0.0f, 0.0f, 1.0f);
        glDisable(GL_SCISSOR_TEST);
    }
}

// Pixels of window rectangle `r` with some of a target's stale white: every
// channel of white is 255, so any mix of it lifts the blue channel above that
// of the view colour `c` and of black.
int staleWhitePixels(const Picture& window, const ViewportRect& r, const Colour& c) {
    int stale = 0;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if (window.at(x, y, 2) > c.b)
                ++stale;
    return stale;
}

struct ScaledLayout {
    int players;
    float scale;
};

void PrintTo(const ScaledLayout& layout, std::ostream* out) {
    *out << layout.players << " players at scale " << layout.scale;
}

class ScaledCompositionTest : public ViewsFixture, public ::testing::WithParamInterface<ScaledLayout> {
protected:
    void TearDown() override {
        cameraManager.setRenderScale(1.0f);
        ViewsFixture::TearDown();
    }
};

} // namespace

// A view drawn into part of its target is stretched onto its whole rectangle:
// its left half stays left and its right half right, and no pixel of the
// rectangle shows anything of the target beyond the drawn part, not even
// blended in at the rectangle's top and right edges.
TEST_P(ScaledCompositionTest, TheDrawnPartFillsTheViewsRectangleAndNothingElseShows) {
    const ScaledLayout layout = GetParam();
    const int width = 320, height = 240;
    launchSettings.width = width;
    launchSettings.height = height;
    launchSettings.playerCount = layout.players;
    testsupport::resizeTestWindow(width, height);
    cameraManager.setRenderScale(layout.scale);
    addClearedViews(layout.players);
    ASSERT_LT(cameraManager.views[0].frameBuffer->drawWidth, cameraManager.views[0].frameBuffer->width);
    fillDrawAreas();
    cameraManager.composeViews();
    const Picture window = testsupport::readWindow(width, height);

    for (int i = 0; i < layout.players; ++i) {
        const ViewportRect r = viewportFor(viewRectFor(layout.players, i), width, height);
        const Colour& c = viewColours[i];
        EXPECT_EQ(staleWhitePixels(window, r, c), 0) << "view " << i << ": pixels with some of the stale white";
        const int left = r.x + r.width / 4, right = r.x + 3 * r.width / 4, middle = r.y + r.height / 2;
        EXPECT_EQ(window.at(left, middle, 0), c.r) << "view " << i << ": left half";
        EXPECT_EQ(window.at(left, middle, 1), c.g) << "view " << i << ": left half";
        EXPECT_EQ(window.at(right, middle, 0), 0) << "view " << i << ": right half";
        EXPECT_EQ(window.at(right, r.y + r.height - 1, 1), 0) << "view " << i << ": top right corner";
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledCompositionTest,
                         ::testing::Values(ScaledLayout{1, 0.5f}, ScaledLayout{1, 0.84f}, ScaledLayout{2, 0.6f},
                                           ScaledLayout{4, 0.25f}, ScaledLayout{4, 0.35f}, ScaledLayout{4, 0.71f}));

TEST_F(ViewsFixture, AScaleAppliesToEveryViewAndToViewsAddedLaterAndOneRestoresTheWholeTarget) {
    launchSettings.width = 320;
    launchSettings.height = 240;
    launchSettings.playerCount = 4;
    addClearedViews(2);
    cameraManager.setRenderScale(0.5f);
    addClearedViews(1);
    for (const PlayerView& view : cameraManager.views) {
        EXPECT_EQ(view.frameBuffer->width, 320);
        EXPECT_EQ(view.frameBuffer->drawWidth, 160);
        EXPECT_EQ(view.frameBuffer->drawHeight, 120);
    }
    cameraManager.views[0].frameBuffer->bind();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 160);
    EXPECT_EQ(viewport[3], 120);
    cameraManager.setRenderScale(1.0f);
    for (const PlayerView& view : cameraManager.views) {
        EXPECT_EQ(view.frameBuffer->drawWidth, 320);
        EXPECT_EQ(view.frameBuffer->drawHeight, 240);
    }
}

namespace {

// A window that the window manager or the monitor resizes: launched at one
// size, its framebuffer then has another.
struct ResizeLayout {
    int players;
    int launchWidth, launchHeight;
    int width, height;
    TargetSize limit{INT_MAX, INT_MAX}; // the largest texture the driver would allow
};

void PrintTo(const ResizeLayout& layout, std::ostream* out) {
    *out << layout.players << " players launched at " << layout.launchWidth << " x " << layout.launchHeight
         << ", framebuffer " << layout.width << " x " << layout.height;
    if (layout.limit.width < INT_MAX)
        *out << ", textures at most " << layout.limit.width << " x " << layout.limit.height;
}

class FramebufferResizeTest : public ViewsFixture, public ::testing::WithParamInterface<ResizeLayout> {};

} // namespace

// Every view fills its rectangle of the new framebuffer with what it drew,
// nothing of its target beyond that shows, and the views look through
// projections of the new shape.
TEST_P(FramebufferResizeTest, TheViewsFillTheFramebufferTheyGet) {
    const ResizeLayout layout = GetParam();
    launchSettings.width = layout.launchWidth;
    launchSettings.height = layout.launchHeight;
    launchSettings.playerCount = layout.players;
    cameraManager.setTargetLimit(layout.limit);
    addClearedViews(layout.players);
    const int launchTargetWidth = cameraManager.views[0].colourTexture->width;

    testsupport::resizeTestWindow(layout.width, layout.height);
    cameraManager.setFramebufferSize(layout.width, layout.height);
    fillDrawAreas();
    cameraManager.composeViews();
    const Picture window = testsupport::readWindow(layout.width, layout.height);

    const TargetSize full = renderTargetSize(layout.width, layout.height, layout.players);
    const TargetSize wanted = {std::min(full.width, layout.limit.width), std::min(full.height, layout.limit.height)};
    const float aspect = viewAspect(layout.width, layout.height, layout.players);
    for (int i = 0; i < layout.players; ++i) {
        const PlayerView& view = cameraManager.views[static_cast<size_t>(i)];
        EXPECT_EQ(view.frameBuffer->drawWidth, wanted.width);
        EXPECT_EQ(view.frameBuffer->drawHeight, wanted.height);
        EXPECT_EQ(view.colourTexture->width, std::max(launchTargetWidth, wanted.width)) << "targets only grow";
        EXPECT_FLOAT_EQ(view.projectionMatrix[1][1] / view.projectionMatrix[0][0], aspect);

        const ViewportRect r = viewportFor(viewRectFor(layout.players, i), layout.width, layout.height);
        const Colour& c = viewColours[i];
        EXPECT_EQ(staleWhitePixels(window, r, c), 0) << "view " << i << ": pixels of the target beyond what the view drew";
        const int left = r.x + r.width / 4, right = r.x + 3 * r.width / 4;
        for (const int y : {r.y, r.y + r.height / 2, r.y + r.height - 1}) {
            EXPECT_EQ(window.at(left, y, 0), c.r) << "view " << i << ": left half at y " << y;
            EXPECT_EQ(window.at(left, y, 1), c.g) << "view " << i << ": left half at y " << y;
            EXPECT_EQ(window.at(right, y, 0), 0) << "view " << i << ": right half at y " << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FramebufferResizeTest,
                         ::testing::Values(ResizeLayout{1, 320, 240, 400, 300}, ResizeLayout{1, 400, 300, 320, 240},
                                           ResizeLayout{2, 320, 240, 360, 300}, ResizeLayout{4, 400, 300, 320, 240},
                                           ResizeLayout{4, 320, 240, 400, 280},
                                           // Larger than the driver's textures: drawn at the largest
                                           // and stretched, as at a lower render scale.
                                           ResizeLayout{1, 320, 240, 400, 300, {360, 250}},
                                           ResizeLayout{4, 320, 240, 400, 300, {350, 400}},
                                           ResizeLayout{2, 400, 300, 320, 240, {300, 100}}));

// Resized back and forth, the views keep the targets of the largest size:
// nothing is allocated again.
TEST_F(ViewsFixture, TargetsOfTheLargestFramebufferAreKept) {
    launchSettings.width = 320;
    launchSettings.height = 240;
    launchSettings.playerCount = 1;
    addClearedViews(1);
    cameraManager.setFramebufferSize(400, 300);
    const unsigned int grown = cameraManager.views[0].colourTexture->id;
    cameraManager.setFramebufferSize(200, 150);
    cameraManager.setFramebufferSize(400, 300);
    EXPECT_EQ(cameraManager.views[0].colourTexture->id, grown);
    EXPECT_EQ(cameraManager.views[0].colourTexture->width, 400);
    EXPECT_EQ(cameraManager.views[0].frameBuffer->drawWidth, 400);
    // A render scale applies to the framebuffer's size, not the target's.
    cameraManager.setFramebufferSize(200, 150);
    cameraManager.setRenderScale(0.5f);
    EXPECT_EQ(cameraManager.views[0].frameBuffer->drawWidth, 100);
    EXPECT_EQ(cameraManager.views[0].frameBuffer->drawHeight, 75);
    cameraManager.setRenderScale(1.0f);
}
