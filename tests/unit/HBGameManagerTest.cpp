// The race's bookkeeping, status line and debug keys, without a window.
#include <sstream>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#include "DebugKeys.h"
#include "RaceResults.h"
#include "RenderPasses.h"
#include "StatusTitle.h"
#include "TestSupport.h"

using namespace Brisvane;
using testsupport::CapturedStream;

// Checks the window title's text, the finish area, the ranking of finishers and the debug keys,
// all without a window. Title and area are tested as plain functions of their arguments. The
// ranking tests feed positions and a time to one RaceResults object, which remembers earlier
// finishers between calls. The debug key tests change global render settings, which their fixture
// resets after each test.
TEST(StatusTitle, DefaultStreamFormatWithSixSignificantDigits) {
    EXPECT_EQ(statusTitle(60.0, 1.0 / 60.0, 987),
              "Hollowbrake | FPS = 60 | Frametime = 16.6667ms | Rendered Vertices = 987");
    // Seconds become milliseconds, 0.0005 * 1000 = 0.5, and six significant digits round 234.5678
    // to 234.568.
    EXPECT_EQ(statusTitle(234.5678, 0.0005, 0), "Hollowbrake | FPS = 234.568 | Frametime = 0.5ms | Rendered Vertices = 0");
    EXPECT_EQ(statusTitle(50.0, 0.02, 123456), "Hollowbrake | FPS = 50 | Frametime = 20ms | Rendered Vertices = 123456");
}

TEST(StatusTitle, SameAsTheStreamsForExtremeNumbers) {
    // Zero, tiny, huge, negative, infinite and subnormal numbers, used both as rate and as frame
    // time, which makes 49 pairs. With 123456789 the stream changes to exponent form, 1.23457e+08.
    const double values[] = {0.0, 1e-9, 123456789.0, 1e300, -2.5, 1.0 / 0.0, 1e-320};
    for (double fps : values) {
        for (double seconds : values) {
            std::ostringstream expected;
            // The reference text comes from a fresh stream with default formatting, so the title
            // must match it character for character, including how infinity is written.
            expected << "Hollowbrake | FPS = " << fps << " | Frametime = " << seconds * 1000.0
                     << "ms | Rendered Vertices = " << -2147483647;
            EXPECT_EQ(statusTitle(fps, seconds, -2147483647), expected.str());
        }
    }
}

// One position and whether it counts as finished. The name becomes part of the test's name, so it
// must be unique and hold only letters, digits or underscores.
struct AreaCase {
    const char* name;
    glm::vec3 position;
    bool inside;
};

class FinishArea : public ::testing::TestWithParam<AreaCase> {};

// Flag at (100, -14, 30) with a 4 x 2 footprint: x from 96.5 to 103.5, z from 27.5 to 32.5.
TEST_P(FinishArea, FootprintWidenedByOneAndAHalf) {
    // The reach is half the extent plus 1.5 on each side: 4 / 2 + 1.5 = 3.5 along x and 2 / 2 +
    // 1.5 = 2.5 along z. The extent's height of 3 plays no part.
    const AreaCase& c = GetParam();
    EXPECT_EQ(isInFinishArea(c.position, {100.0f, -14.0f, 30.0f}, {4.0f, 3.0f, 2.0f}), c.inside);
}

// The edge values 96.5, 103.5, 27.5 and 32.5 are exact in binary floating point, so the inclusive
// comparisons are tested without rounding; the outside cases miss by just 0.1 on one axis.
INSTANTIATE_TEST_SUITE_P(
    Positions, FinishArea,
    ::testing::Values(AreaCase{"Centre", {100.0f, -14.0f, 30.0f}, true},
                      AreaCase{"HighAboveStillCounts", {100.0f, 500.0f, 30.0f}, true},
                      AreaCase{"LowEdgesIncluded", {96.5f, -14.0f, 27.5f}, true},
                      AreaCase{"HighEdgesIncluded", {103.5f, -14.0f, 32.5f}, true},
                      AreaCase{"JustWestOfIt", {96.4f, -14.0f, 30.0f}, false},
                      AreaCase{"JustEastOfIt", {103.6f, -14.0f, 30.0f}, false},
                      AreaCase{"JustSouthOfIt", {100.0f, -14.0f, 32.6f}, false},
                      AreaCase{"JustNorthOfIt", {100.0f, -14.0f, 27.4f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs finish checks for a race of three and returns what each one announces. GoogleTest builds a
// new fixture for every test, so results carry over between checks but not between tests.
class FinishCheck : public ::testing::Test {
protected:
    // The count matches the three positions that every check passes in, one per player in index
    // order.
    void SetUp() override { results.reset(3); }
    // One check with the flag of the area cases above.
    std::string check(const std::vector<glm::vec3>& positions, float now) {
        CapturedStream out(CapturedStream::out);
        results.recordFinishers(positions, flag, extent, now);
        return out.text();
    }
    RaceResults results;
    const glm::vec3 flag{100.0f, -14.0f, 30.0f};
    const glm::vec3 extent{4.0f, 3.0f, 2.0f};
    const glm::vec3 inside{100.0f, -14.0f, 30.0f};
    const glm::vec3 outside{0.0f, 0.0f, 0.0f};
};

// A time of 0 and a place of -1 stand for a player who has not finished.
TEST_F(FinishCheck, NewRaceHasNobodyFinished) {
    EXPECT_EQ(results.finishTimes(), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(results.places(), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(results.finishedCount(), 0);
}

// Players 1 and 2 by index arrive in the same check and share the time 42.5, so the lower index
// takes place 1. The announcement counts players from 1, hence "Player 2" for index 1.
TEST_F(FinishCheck, SameFrameFinishersAreRankedByPlayerIndexAndAnnounced) {
    EXPECT_EQ(check({outside, inside, inside}, 42.5f),
              "### PLACE 1###\nPlayer 2 reached the finish line in 42.5seconds!\n"
              "### PLACE 2###\nPlayer 3 reached the finish line in 42.5seconds!\n");
    EXPECT_EQ(results.places(), (std::vector<int>{-1, 1, 2}));
    EXPECT_EQ(results.finishTimes(), (std::vector<float>{0.0f, 42.5f, 42.5f}));
    EXPECT_EQ(results.finishedCount(), 2);
}

// Index 1 finishes alone at 10. At 12.25 it has left the area but keeps place 1, while indices 0
// and 2 take places 2 and 3. The last check finds everyone inside, yet prints nothing and leaves
// the times alone.
TEST_F(FinishCheck, PlacesNeverChangeOnceGiven) {
    check({outside, inside, outside}, 10.0f);
    // Player 2 stays in the area and player 1 left it; only player 0 is new.
    EXPECT_EQ(check({inside, outside, inside}, 12.25f),
              "### PLACE 2###\nPlayer 1 reached the finish line in 12.25seconds!\n"
              "### PLACE 3###\nPlayer 3 reached the finish line in 12.25seconds!\n");
    EXPECT_EQ(check({inside, inside, inside}, 20.0f), "");
    EXPECT_EQ(results.places(), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(results.finishTimes(), (std::vector<float>{12.25f, 10.0f, 12.25f}));
}

// The last two cases are values that are not filters and must give "unknown"; a failure prints the
// number that was looked up.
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

// Each step function returns its first argument when that is not part of its cycle. The casts are
// there because the GL constants are signed literals and the results are unsigned.
TEST(TextureFilterSteps, ValuesOutsideTheCyclesStay) {
    EXPECT_EQ(nextMinFilter(GL_REPEAT, GL_LINEAR), static_cast<unsigned int>(GL_REPEAT));
    EXPECT_EQ(toggledMagFilter(GL_LINEAR_MIPMAP_LINEAR), static_cast<unsigned int>(GL_LINEAR_MIPMAP_LINEAR));
}

// Presses debug keys through the callback, with the render settings restored afterwards.
class DebugKeys : public ::testing::Test {
protected:
    // These are the values the tests below assume at their start, such as GL_LINEAR for both
    // filters.
    void TearDown() override {
        wireframeMode = false;
        cullingEnabled = true;
        particleBlending = true;
        furBlending = true;
        minFilter = GL_LINEAR;
        magFilter = GL_LINEAR;
    }
    // Only the key and the action vary; the window is null, and scancode and modifiers are 0.
    static std::string press(int key, int action = GLFW_PRESS) {
        CapturedStream out(CapturedStream::out);
        keyCallback(nullptr, key, 0, action, 0);
        return out.text();
    }
};

TEST_F(DebugKeys, F5CyclesTheMinificationFilterBackToTheMagnificationFilter) {
    ASSERT_EQ(minFilter, static_cast<unsigned int>(GL_LINEAR));
    const std::vector<std::string> expected = {
        "Sampling Method is now (GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST)\n",
        "Sampling Method is now (GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR)\n",
        "Sampling Method is now (GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST)\n",
        "Sampling Method is now (GL_LINEAR, GL_NEAREST_MIPMAP_LINEAR)\n",
        "Sampling Method is now (GL_LINEAR, GL_LINEAR)\n",
    };
    // Four mipmapped filters come first, and the fifth press returns to the plain filter used for
    // magnification.
    for (const std::string& line : expected)
        EXPECT_EQ(press(GLFW_KEY_F5), line);
}

// F4 alone leaves minification at GL_LINEAR; it follows to GL_NEAREST only once F5 has gone
// through the whole cycle.
TEST_F(DebugKeys, F4ThenF5FiveTimesEndsWithBothNearest) {
    EXPECT_EQ(press(GLFW_KEY_F4), "Sampling Method is now (GL_NEAREST, GL_LINEAR)\n");
    std::string last;
    for (int i = 0; i < 5; ++i)
        last = press(GLFW_KEY_F5);
    EXPECT_EQ(last, "Sampling Method is now (GL_NEAREST, GL_NEAREST)\n");
    EXPECT_EQ(minFilter, static_cast<unsigned int>(GL_NEAREST));
    EXPECT_EQ(magFilter, static_cast<unsigned int>(GL_NEAREST));
}

// Wireframe starts off and culling starts on, so the first press of F3 prints "on" but the first
// press of F8 prints "off".
TEST_F(DebugKeys, TogglesPrintTheNewState) {
    EXPECT_EQ(press(GLFW_KEY_F3), "wireframe mode on\n");
    EXPECT_TRUE(wireframeMode);
    EXPECT_EQ(press(GLFW_KEY_F3), "wireframe mode off\n");
    EXPECT_EQ(press(GLFW_KEY_F8), "culling off\n");
    EXPECT_FALSE(cullingEnabled);
    EXPECT_EQ(press(GLFW_KEY_F8), "culling on\n");
}

// One key drives two flags, so both are checked after each press to show that they never part.
TEST_F(DebugKeys, F9SwitchesFurAndDustBlendingTogether) {
    EXPECT_EQ(press(GLFW_KEY_F9), "Blending off\n");
    EXPECT_FALSE(particleBlending);
    EXPECT_FALSE(furBlending);
    EXPECT_EQ(press(GLFW_KEY_F9), "Blending on\n");
    EXPECT_TRUE(particleBlending);
    EXPECT_TRUE(furBlending);
}

// Holding a key sends repeats, which would flicker a toggle if they counted as presses. The
// settings are checked as well as the text, since a silent change would also be wrong.
TEST_F(DebugKeys, RepeatsReleasesAndOtherKeysDoNothing) {
    EXPECT_EQ(press(GLFW_KEY_F3, GLFW_REPEAT), "");
    EXPECT_EQ(press(GLFW_KEY_F3, GLFW_RELEASE), "");
    EXPECT_EQ(press(GLFW_KEY_F6), "");
    EXPECT_EQ(press(GLFW_KEY_W), "");
    EXPECT_FALSE(wireframeMode);
    EXPECT_EQ(minFilter, static_cast<unsigned int>(GL_LINEAR));
}
