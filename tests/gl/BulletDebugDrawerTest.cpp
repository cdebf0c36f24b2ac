/*
 * Draws Bullet debug lines with a real GL context and judges them by what reaches the GPU: the
 * vertex count, the buffer size, the MVP uniform and the pixels read back. The fixture sets up the
 * window first and then a fresh drawer for each test. The counter renderedVertices outlives a
 * single draw, so tests that check it set it to zero first.
 */
#include <memory>

#include <GL/glew.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "BulletDebugDrawer.h"
#include "CameraManager.h"
#include "Engine.h"
#include "FrameBuffer.h"
#include "RenderTexture.h"
#include "RenderScene.h"
#include "TestSupport.h"

using namespace Brisvane;
using namespace testsupport;

namespace {

class DebugDrawerScene : public RenderTest {
protected:
    void SetUp() override {
        // A fatal failure in the base set-up returns here with drawer still null; TearDown runs
        // even then, and resetting a null pointer does nothing.
        ASSERT_NO_FATAL_FAILURE(RenderTest::SetUp());
        useWindow(100, 100, 1);
        drawer = std::make_unique<BulletDebugDrawer>();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the drawer goes before the base fixture.
        drawer.reset();
        RenderTest::TearDown();
    }
    std::unique_ptr<BulletDebugDrawer> drawer;
};

// Counts the pixels of a picture that are not the clear colour (0, 0, 0).
int drawnPixels(const Picture& picture) {
    int count = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.at(x, y, 0) + picture.at(x, y, 1) + picture.at(x, y, 2) > 0)
                ++count;
    return count;
}

} // namespace

TEST_F(DebugDrawerScene, DrawsEachSegmentAsASolidIntoTheBoundFrameBuffer) {
    const int view = addView(cameraAt({0, 0, 3}, {0, 0, 0}), projection());
    cameraManager.views[static_cast<size_t>(view)].frameBuffer->clear(true, true, 0, 0, 0, 1);
    renderedVertices = 0;
    drawer->drawLine(btVector3(-1, 0, 0), btVector3(1, 0, 0), btVector3(1, 0, 0));
    EXPECT_EQ(renderedVertices, 12);

    GLint bufferSize = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bufferSize);
    // 12 vertices of 3 floats make 144 bytes. The query relies on drawLine leaving its vertex
    // buffer bound.
    EXPECT_EQ(bufferSize, 12 * 3 * static_cast<GLint>(sizeof(float)));

    const Picture picture = viewPicture(view);
    const glm::ivec2 middle = pixelOf(view, {0, 0, 0});
    EXPECT_GT(picture.at(middle.x, middle.y, 0), 100); // the wire-frame colour
    EXPECT_EQ(picture.at(middle.x, 95, 0), 0);         // nothing far off the segment
    // At most 30 % of the 10000 pixels, so a solid that fills the view fails.
    EXPECT_LT(drawnPixels(picture), 100 * 30);
}

TEST_F(DebugDrawerScene, WithoutViewsTheSegmentIsDrawnInClipSpace) {
    // Draws into whatever is bound: here a target of its own, no view exists.
    RenderTexture colour(100, 100, RenderTexture::colourKind);
    FrameBuffer target(&colour, nullptr);
    target.clear(true, false, 0, 0, 0, 1);
    // The colour passed is black, yet red above 100 is expected below: the picture does not follow
    // this argument.
    drawer->drawLine(btVector3(-0.5f, 0.5f, 0), btVector3(0.5f, 0.5f, 0), btVector3(0, 0, 0));

    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    // Starts as all zeros, so a uniform that could not be read does not pass for the identity.
    glm::mat4 mvp(0.0f);
    glGetUniformfv(static_cast<GLuint>(program), glGetUniformLocation(static_cast<GLuint>(program), "MVP"), &mvp[0][0]);
    EXPECT_EQ(mvp, glm::mat4(1.0f));

    const Picture picture = readTexture(colour);
    // Row (0.5 + 1) / 2 * 100 = 75; the mirrored row 25 must stay black, which catches a flipped
    // y.
    EXPECT_GT(picture.at(50, 75, 0), 100); // y = 0.5 in clip space
    EXPECT_EQ(picture.at(50, 25, 0), 0);
}

TEST_F(DebugDrawerScene, KeepsItsModeAndReportsWarningsUnchanged) {
    EXPECT_EQ(drawer->getDebugMode(), 0);
    drawer->setDebugMode(btIDebugDraw::DBG_DrawWireframe);
    EXPECT_EQ(drawer->getDebugMode(), btIDebugDraw::DBG_DrawWireframe);
    CapturedStream capture(CapturedStream::out);
    drawer->reportErrorWarning("overlapping pairs");
    EXPECT_EQ(capture.text(), "overlapping pairs");
}

TEST_F(DebugDrawerScene, AWorldInModeZeroDrawsNothing) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    btSphereShape sphere(1.0f);
    btDefaultMotionState motion;
    btRigidBody body(1.0f, &motion, &sphere);
    world.addRigidBody(&body);
    world.setDebugDrawer(drawer.get());
    renderedVertices = 0;
    world.debugDrawWorld();
    EXPECT_EQ(renderedVertices, 0);

    addView(cameraAt({0, 0, 5}, {0, 0, 0}), projection());
    drawer->setDebugMode(btIDebugDraw::DBG_DrawWireframe);
    world.debugDrawWorld();
    EXPECT_GT(renderedVertices, 0);
    // Each segment adds 12 vertices, so a whole number of segments leaves no remainder.
    EXPECT_EQ(renderedVertices % 12, 0);
    // The body is destroyed before the world, which holds only a pointer to it, so it has to be
    // taken out first.
    world.removeRigidBody(&body);
}
