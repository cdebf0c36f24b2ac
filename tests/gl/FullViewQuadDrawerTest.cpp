// The one drawer of a texture over the whole viewport (the views onto the
// window, the wool onto its view, the place images): it shows the whole
// texture, stretched onto the viewport, and touches nothing outside it.

#include <memory>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "FrameBuffer.h"
#include "FullViewQuadDrawer.h"
#include "GlTestContext.h"
#include "Pixels.h"
#include "RenderTexture.h"
#include "VertexArray.h"

using namespace Brisvane;
using testsupport::GlTest;
using testsupport::Picture;

namespace {

class FullViewQuadDrawerTest : public GlTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GlTest::SetUp());
        // Core-profile draws need a vertex array object.
        vertexArray = std::make_unique<VertexArray>();
    }
    void TearDown() override {
        vertexArray.reset();
        GlTest::TearDown();
    }
    std::unique_ptr<VertexArray> vertexArray;
};

// Clears the columns [x0, x1) of the bound frame buffer's viewport to a colour.
void clearColumns(int x0, int x1, int height, float r, float g, float b) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, 0, x1 - x0, height);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(FullViewQuadDrawerTest, StretchesTheWholeTextureOntoTheViewportOnly) {
    // A 4 x 2 texture: red left half, green right half.
    RenderTexture source(4, 2, RenderTexture::colourKind);
    FrameBuffer sourceBuffer(&source, nullptr, "the test's source");
    sourceBuffer.bind();
    clearColumns(0, 2, 2, 1.0f, 0.0f, 0.0f);
    clearColumns(2, 4, 2, 0.0f, 1.0f, 0.0f);

    // Drawn into the 16 x 8 viewport at (8, 4) of a 32 x 16 target cleared to blue.
    RenderTexture target(32, 16, RenderTexture::colourKind);
    FrameBuffer targetBuffer(&target, nullptr, "the test's target");
    targetBuffer.clear(true, false, 0.0f, 0.0f, 1.0f, 1.0f);
    setViewport(8, 4, 16, 8);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    const FullViewQuadDrawer drawer;
    ASSERT_TRUE(drawer.ready());
    EXPECT_EQ(drawer.vertexCount(), 6);
    drawer.draw(source);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);

    const Picture picture = testsupport::readTexture(target);
    int wrong = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool inside = x >= 8 && x < 24 && y >= 4 && y < 12;
            // Each texel covers four pixels; linear filtering mixes the two
            // halves only in the two pixels either side of the middle.
            const bool nearMiddle = x >= 14 && x <= 17;
            if (inside && nearMiddle)
                continue;
            const int want[3] = {inside && x < 16 ? 255 : 0, inside && x >= 16 ? 255 : 0, inside ? 0 : 255};
            for (int c = 0; c < 3; ++c)
                if (picture.at(x, y, c) != want[c] && ++wrong <= 5)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << " is "
                                  << picture.at(x, y, c) << ", not " << want[c];
        }
    EXPECT_EQ(wrong, 0);
}

} // namespace
