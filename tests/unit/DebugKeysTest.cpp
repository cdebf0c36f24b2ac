// The debug keys: what each press switches and prints, without a window.
#include <string>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#include "DebugKeys.h"
#include "RenderPasses.h"
#include "TestSupport.h"

using namespace Brisvane;
using testsupport::CapturedStream;

// Checks the debug keys by what a press prints and by the global render settings it changes. The
// filter helpers are called directly, while the fixture's tests go through keyCallback with the
// output captured, so no window is needed. The settings outlive a single test, so each fixture
// test relies on the defaults that TearDown puts back. Within a test the presses build on one
// another, and their order matters.
TEST(SamplingMethodName, NamesTheSixFiltersAndNothingElse) {
    const std::vector<std::pair<unsigned int, std::string>> cases = {
        {GL_NEAREST, "GL_NEAREST"},
        {GL_LINEAR, "GL_LINEAR"},
        {GL_NEAREST_MIPMAP_NEAREST, "GL_NEAREST_MIPMAP_NEAREST"},
        {GL_LINEAR_MIPMAP_NEAREST, "GL_LINEAR_MIPMAP_NEAREST"},
        {GL_NEAREST_MIPMAP_LINEAR, "GL_NEAREST_MIPMAP_LINEAR"},
        {GL_LINEAR_MIPMAP_LINEAR, "GL_LINEAR_MIPMAP_LINEAR"},
        {GL_REPEAT, "unknown"},
        {0u, "unknown"},
    };
    for (const auto& [filter, name] : cases)
        EXPECT_EQ(samplingMethodName(filter), name) << filter;
}

// GL_REPEAT is a wrap mode and no filter at all; GL_LINEAR_MIPMAP_LINEAR is a real filter, but
// only for minification, so the magnification toggle must return it unchanged.
TEST(TextureFilterSteps, ValuesOutsideTheCyclesStay) {
    EXPECT_EQ(nextMinFilter(GL_REPEAT, GL_LINEAR), static_cast<unsigned int>(GL_REPEAT));
    EXPECT_EQ(toggledMagFilter(GL_LINEAR_MIPMAP_LINEAR), static_cast<unsigned int>(GL_LINEAR_MIPMAP_LINEAR));
}

// Presses debug keys through the callback, with the render settings restored afterwards.
class DebugKeys : public ::testing::Test {
protected:
    // Runs even when an assertion has ended the test early, so a toggle left half way cannot leak
    // into the next test.
    void TearDown() override {
        wireframeMode = false;
        cullingEnabled = true;
        particleBlending = true;
        furBlending = true;
        minFilter = GL_LINEAR;
        magFilter = GL_LINEAR;
    }
    // The capture must exist before the callback runs and be read before it goes out of scope.
    // Each call makes its own, so the text returned belongs to this one press.
    static std::string press(int key, int action = GLFW_PRESS) {
        CapturedStream out(CapturedStream::out);
        keyCallback(nullptr, key, 0, action, 0);
        return out.text();
    }
};

TEST_F(DebugKeys, F5CyclesTheMinificationFilterBackToTheMagnificationFilter) {
    // The expected lines below hold only from this starting filter, so a different start ends the
    // test here.
    ASSERT_EQ(minFilter, static_cast<unsigned int>(GL_LINEAR));
    const std::vector<std::string> expected = {
        "Sampling Method is now (GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST)\n",
        "Sampling Method is now (GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR)\n",
        "Sampling Method is now (GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST)\n",
        "Sampling Method is now (GL_LINEAR, GL_NEAREST_MIPMAP_LINEAR)\n",
        "Sampling Method is now (GL_LINEAR, GL_LINEAR)\n",
    };
    // The printed pair is magnification first, then minification; F5 moves only the second.
    for (const std::string& line : expected)
        EXPECT_EQ(press(GLFW_KEY_F5), line);
}

// The fifth F5 step takes the current magnification filter. F4 has made that GL_NEAREST, so the
// cycle ends there and not at the GL_LINEAR it began with.
TEST_F(DebugKeys, F4ThenF5FiveTimesEndsWithBothNearest) {
    EXPECT_EQ(press(GLFW_KEY_F4), "Sampling Method is now (GL_NEAREST, GL_LINEAR)\n");
    std::string last;
    for (int i = 0; i < 5; ++i)
        last = press(GLFW_KEY_F5);
    EXPECT_EQ(last, "Sampling Method is now (GL_NEAREST, GL_NEAREST)\n");
    EXPECT_EQ(minFilter, static_cast<unsigned int>(GL_NEAREST));
    EXPECT_EQ(magFilter, static_cast<unsigned int>(GL_NEAREST));
}

TEST_F(DebugKeys, TogglesPrintTheNewState) {
    EXPECT_EQ(press(GLFW_KEY_F3), "wireframe mode on\n");
    EXPECT_TRUE(wireframeMode);
    EXPECT_EQ(press(GLFW_KEY_F3), "wireframe mode off\n");
    EXPECT_EQ(press(GLFW_KEY_F8), "culling off\n");
    EXPECT_FALSE(cullingEnabled);
    EXPECT_EQ(press(GLFW_KEY_F8), "culling on\n");
}

TEST_F(DebugKeys, F9SwitchesFurAndDustBlendingTogether) {
    EXPECT_EQ(press(GLFW_KEY_F9), "Blending off\n");
    EXPECT_FALSE(particleBlending);
    EXPECT_FALSE(furBlending);
    EXPECT_EQ(press(GLFW_KEY_F9), "Blending on\n");
    EXPECT_TRUE(particleBlending);
    EXPECT_TRUE(furBlending);
}

TEST_F(DebugKeys, RepeatsReleasesAndOtherKeysDoNothing) {
    EXPECT_EQ(press(GLFW_KEY_F3, GLFW_REPEAT), "");
    EXPECT_EQ(press(GLFW_KEY_F3, GLFW_RELEASE), "");
    EXPECT_EQ(press(GLFW_KEY_F6), "");
    EXPECT_EQ(press(GLFW_KEY_W), "");
    EXPECT_FALSE(wireframeMode);
    EXPECT_EQ(minFilter, static_cast<unsigned int>(GL_LINEAR));
}
