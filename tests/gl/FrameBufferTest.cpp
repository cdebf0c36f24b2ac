/*
 * Runs FrameBuffer and setViewport against a real GL context and checks the state they leave
 * behind by querying GL directly. Textures are built first and handed to a FrameBuffer by pointer;
 * the tests then read back its binding, attachments, draw buffer, viewport and lower-left pixel.
 * The global viewportCache is shared by all frame buffers, so the fixture resets it before each
 * test, and tests change the GL viewport behind its back to see whether glViewport was called. The
 * later tests follow the failure path: an incomplete frame buffer writes one line to stderr and
 * sets a global flag that must be cleared afterwards.
 */
#include <array>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "FatalError.h"
#include "FrameBuffer.h"
#include "GlTestContext.h"
#include "RenderTexture.h"

using namespace Brisvane;

namespace {

class FrameBufferTest : public testsupport::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // The cache is global and outlives a test. A size left by the previous test could make the
        // first bind skip glViewport, while the new context state holds something else.
        viewportCache = {};
        glViewport(0, 0, 0, 0);
    }
    void TearDown() override {
        // Binds the window's frame buffer again, so no test's own buffer is still current when the
        // base class tears down.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GlTest::TearDown();
    }

    static GLint integer(GLenum name) { return testsupport::glInteger(name); }

    static std::array<GLint, 4> viewport() {
        std::array<GLint, 4> rect{};
        glGetIntegerv(GL_VIEWPORT, rect.data());
        return rect;
    }

    // Changes the viewport without telling the cache, so that a later
    // glViewport call (and only that) shows up in the GL state.
    static void scrambleViewport() { glViewport(1, 2, 3, 4); }

    // Asks about whichever frame buffer is bound. A failed query leaves the -1 in place, which no
    // texture id can match.
    static GLint attachedName(GLenum attachment) {
        GLint name = -1;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        return name;
    }

    // One corner pixel is enough, because these tests only change colour and depth by filling or
    // clearing the entire surface.
    static std::array<unsigned char, 4> pixel() {
        std::array<unsigned char, 4> rgba{};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    static float depth() {
        // Depth values lie between 0 and 1, so -1 shows that nothing was read.
        float value = -1.0f;
        glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &value);
        return value;
    }

    // Fills a colour texture with opaque white behind every frame buffer's back.
    static void fillWhite(const RenderTexture& texture) {
        // The cast comes first so that the whole product is computed as size_t rather than int.
        std::vector<unsigned char> white(static_cast<std::size_t>(texture.width) * texture.height * 4, 255);
        glBindTexture(GL_TEXTURE_2D, texture.id);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width, texture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        white.data());
    }
};

} // namespace

// With no colour attachment the draw buffer must be GL_NONE; the depth attachment alone then gives
// a complete frame buffer, and the size comes from the depth texture.
TEST_F(FrameBufferTest, DepthOnlyShadowMapDrawsNoColour) {
    RenderTexture depthTexture(4096, 4096, RenderTexture::depthKind);
    FrameBuffer frameBuffer(nullptr, &depthTexture);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(frameBuffer.id)) << "left bound";
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(integer(GL_DRAW_BUFFER), GL_NONE);
    EXPECT_EQ(attachedName(GL_DEPTH_ATTACHMENT), static_cast<GLint>(depthTexture.id));
    EXPECT_EQ(frameBuffer.width, 4096);
    EXPECT_EQ(frameBuffer.height, 4096);
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 4096, 4096}));
    EXPECT_EQ(depth(), 1.0f) << "cleared at construction";
}

TEST_F(FrameBufferTest, ColourAndDepthDrawToAttachmentZeroAndStartCleared) {
    RenderTexture colour(1024, 768, RenderTexture::colourKind);
    RenderTexture depthTexture(1024, 768, RenderTexture::depthKind);
    // White texels make the later check for zeros meaningful: a fresh texture might happen to hold
    // zeros even if the constructor cleared nothing.
    fillWhite(colour);
    FrameBuffer frameBuffer(&colour, &depthTexture);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(integer(GL_DRAW_BUFFER0), GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(attachedName(GL_COLOR_ATTACHMENT0), static_cast<GLint>(colour.id));
    EXPECT_EQ(attachedName(GL_DEPTH_ATTACHMENT), static_cast<GLint>(depthTexture.id));
    EXPECT_EQ(frameBuffer.width, 1024);
    EXPECT_EQ(frameBuffer.height, 768);
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 1024, 768}));
    EXPECT_EQ(pixel(), (std::array<unsigned char, 4>{0, 0, 0, 0}));
    EXPECT_EQ(depth(), 1.0f);
}

TEST_F(FrameBufferTest, ColourTextureSizeWinsOverDepth) {
    RenderTexture colour(32, 16, RenderTexture::colourKind);
    RenderTexture depthTexture(64, 64, RenderTexture::depthKind);
    FrameBuffer frameBuffer(&colour, &depthTexture);
    EXPECT_EQ(frameBuffer.width, 32);
    EXPECT_EQ(frameBuffer.height, 16);
}

TEST_F(FrameBufferTest, ClearColourOnlyKeepsDepthAndLeavesItBound) {
    RenderTexture colour(16, 16, RenderTexture::colourKind);
    RenderTexture depthTexture(16, 16, RenderTexture::depthKind);
    FrameBuffer frameBuffer(&colour, &depthTexture);
    // Plants a depth that the constructor's clear to 1.0 cannot have left. The clear depth is
    // context state, so it is put back to 1.0 before the depth clear tested below.
    glClearDepth(0.5);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    // Unbinding first shows that clear binds the frame buffer itself.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    frameBuffer.clear(true, false, 0.2f, 0.6f, 0.2f, 0.0f);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(frameBuffer.id));
    // In 8 bits, 0.2 becomes 0.2 * 255 = 51 and 0.6 becomes 153.
    EXPECT_EQ(pixel(), (std::array<unsigned char, 4>{51, 153, 51, 0}));
    EXPECT_NEAR(depth(), 0.5f, 1e-6f); // 24-bit depth

    // White is passed with the colour flag off, so the old green must survive.
    frameBuffer.clear(false, true, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(pixel(), (std::array<unsigned char, 4>{51, 153, 51, 0}));
    EXPECT_EQ(depth(), 1.0f);
}

TEST_F(FrameBufferTest, BindingTheSameSizeAgainDoesNotSetTheViewport) {
    RenderTexture colour(64, 32, RenderTexture::colourKind);
    FrameBuffer frameBuffer(&colour, nullptr);
    // The constructor already cached 64 x 32, so bind finds no change and the scrambled rectangle
    // stays.
    scrambleViewport();
    frameBuffer.bind();
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{1, 2, 3, 4})) << "glViewport was called again";
    EXPECT_EQ(viewportCache.width, 64);
    EXPECT_EQ(viewportCache.height, 32);
}

TEST_F(FrameBufferTest, AlternatingSizesSetTheViewportEveryTime) {
    RenderTexture small(16, 8, RenderTexture::colourKind);
    RenderTexture large(128, 64, RenderTexture::colourKind);
    FrameBuffer first(&small, nullptr);
    FrameBuffer second(&large, nullptr);
    // The cache remembers only the last rectangle, so the second round must set sizes that were
    // already used in the first.
    for (int round = 0; round < 2; ++round) {
        scrambleViewport();
        first.bind();
        EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 16, 8}));
        scrambleViewport();
        second.bind();
        EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 128, 64}));
    }
}

TEST_F(FrameBufferTest, SetViewportCallsGlViewportOnlyOnChange) {
    setViewport(5, 6, 70, 80);
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{5, 6, 70, 80}));
    scrambleViewport();
    setViewport(5, 6, 70, 80);
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{1, 2, 3, 4}));
    // A difference of one in a single value, 80 to 81, is enough to reach GL.
    setViewport(5, 6, 70, 81);
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{5, 6, 70, 81}));
}

TEST_F(FrameBufferTest, AttachingNothingOnlyBindsAndStopsColourDrawing) {
    RenderTexture colour(16, 16, RenderTexture::colourKind);
    FrameBuffer frameBuffer(&colour, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Null means leave that attachment alone, not detach it. The colour texture and the width of
    // 16 therefore remain, yet drawing writes no colour.
    frameBuffer.attach(nullptr, nullptr);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(frameBuffer.id));
    EXPECT_EQ(integer(GL_DRAW_BUFFER), GL_NONE);
    EXPECT_EQ(frameBuffer.width, 16);
    EXPECT_EQ(attachedName(GL_COLOR_ATTACHMENT0), static_cast<GLint>(colour.id)) << "not detached";
}

TEST_F(FrameBufferTest, AttachReplacesOnlyTheGivenTextures) {
    RenderTexture firstColour(16, 16, RenderTexture::colourKind);
    RenderTexture secondColour(16, 16, RenderTexture::colourKind);
    RenderTexture depthTexture(16, 16, RenderTexture::depthKind);
    FrameBuffer frameBuffer(&firstColour, &depthTexture);
    frameBuffer.attach(&secondColour, nullptr);
    EXPECT_EQ(attachedName(GL_COLOR_ATTACHMENT0), static_cast<GLint>(secondColour.id));
    EXPECT_EQ(attachedName(GL_DEPTH_ATTACHMENT), static_cast<GLint>(depthTexture.id));
    EXPECT_EQ(integer(GL_DRAW_BUFFER0), GL_COLOR_ATTACHMENT0);
}

TEST_F(FrameBufferTest, DestructorDeletesTheFrameBufferButNotItsTextures) {
    RenderTexture colour(8, 8, RenderTexture::colourKind);
    GLuint id = 0;
    {
        // The inner scope runs the destructor before the checks, which is why the id is copied
        // out. The textures stay owned by the caller.
        FrameBuffer frameBuffer(&colour, nullptr);
        id = frameBuffer.id;
    }
    EXPECT_FALSE(glIsFramebuffer(id));
    EXPECT_TRUE(glIsTexture(colour.id));
}

// A texture the driver could not give storage (too large, or out of memory)
// leaves the frame buffer incomplete: the game is told to end cleanly, with a
// line that says which buffer, at what size and why, instead of aborting.
struct IncompleteCase {
    const char* name;
    int width, height;   // 0: one texel past the driver's largest texture
    int kind;
    // Null when the size depends on the driver's limit; the test then builds the text from the
    // real width and height.
    const char* expectedSize;
};

// GoogleTest finds this overload by argument type and prints the case name instead of the struct's
// bytes.
void PrintTo(const IncompleteCase& c, std::ostream* out) { *out << c.name; }

class IncompleteFrameBufferTest : public FrameBufferTest, public ::testing::WithParamInterface<IncompleteCase> {
protected:
    void TearDown() override {
        // The failure flag is global, so leaving it set would fail the next case at its opening
        // ASSERT_FALSE.
        clearUnrecoverableFailure();
        FrameBufferTest::TearDown();
    }
};

TEST_P(IncompleteFrameBufferTest, IsReportedOnceAsAFailureTheGameEndsOn) {
    const IncompleteCase& c = GetParam();
    const int largest = integer(GL_MAX_TEXTURE_SIZE);
    // With a limit of 16384, for example, the zeros become 16385 x 4.
    const int width = c.width > 0 ? c.width : largest + 1;
    const int height = c.height > 0 ? c.height : 4;
    RenderTexture texture(width, height, c.kind);
    // Creating the texture may itself raise GL errors. They are drained here so that the check
    // after the block sees only what the frame buffer calls caused.
    while (glGetError() != GL_NO_ERROR) {
    }
    ASSERT_FALSE(unrecoverableFailureReported());

    testing::internal::CaptureStderr();
    {
        FrameBuffer frameBuffer(&texture, nullptr, "the test's target");
        frameBuffer.attach(&texture, nullptr); // a second report is left out
        frameBuffer.clear(true, false, 1.0f, 1.0f, 1.0f, 1.0f); // only a GL error, no crash
    }
    const std::string err = testing::internal::GetCapturedStderr();
    // GL keeps an error until it is read, so the refused clear is still visible after the frame
    // buffer is destroyed.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_FRAMEBUFFER_OPERATION)) << "the clear was refused";

    EXPECT_TRUE(unrecoverableFailureReported());
    const std::string size = c.expectedSize ? c.expectedSize : std::to_string(width) + " x " + std::to_string(height);
    // Comparing the whole captured text also proves that the second attach added no line.
    EXPECT_EQ(err, "Cannot draw into the test's target of " + size +
                       " pixels: the frame buffer is incomplete (GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT): the graphics "
                       "driver could not allocate a texture of that size (larger than it allows, or out of memory)\n");
}

INSTANTIATE_TEST_SUITE_P(Textures, IncompleteFrameBufferTest,
                         ::testing::Values(IncompleteCase{"WithoutStorage", 16, 16, 3, "16 x 16"},
                                           IncompleteCase{"WiderThanTheDriverAllows", 0, 0,
                                                          RenderTexture::colourKind, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameBufferTest, ACompleteFrameBufferReportsNothing) {
    RenderTexture colour(8, 8, RenderTexture::colourKind);
    // Capturing starts before construction because that is when an incomplete buffer would be
    // reported.
    testing::internal::CaptureStderr();
    FrameBuffer frameBuffer(&colour, nullptr, "the test's target");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(unrecoverableFailureReported());
}
