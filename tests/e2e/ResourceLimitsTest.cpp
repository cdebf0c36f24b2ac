// The real game at the edges of what the machine gives it: a window larger
// than the graphics driver can draw into, and too little memory to start.
// Whatever happens, the game either races or ends with a line on standard
// error saying why and exit status 1, after its shut-down lines; it never
// aborts or crashes.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameProcess.h"
#include "GlTestContext.h"
#include "PrivateDisplay.h"

using testsupport::GameProcess;

namespace {

// The shut-down lines a start-up that failed still writes, in this order.
void expectCleanFailedStartUp(const GameProcess& game) {
    const std::string out = game.standardOutput();
    EXPECT_EQ(out.find("Brisvane run start"), std::string::npos) << out;
    const size_t initEnd = out.find("Brisvane init end\n");
    const size_t deinitStart = out.find("Brisvane deinit start\n");
    const size_t deinitEnd = out.find("Brisvane deinit end\n");
    EXPECT_NE(initEnd, std::string::npos) << out;
    EXPECT_NE(deinitEnd, std::string::npos) << out;
    EXPECT_LT(initEnd, deinitStart);
    EXPECT_LT(deinitStart, deinitEnd);
}

// Waits until the window's title, which the game writes every frame with its
// frame statistics, changes again: the game is still running frames.
bool titleKeepsChanging(GameProcess& game, const std::string& window) {
    const std::string before = game.windowTitle(window);
    const double end = testsupport::monotonicSeconds() + 20.0;
    while (testsupport::monotonicSeconds() < end && !game.exited()) {
        testsupport::sleepSeconds(0.5);
        if (game.windowTitle(window) != before)
            return true;
    }
    return false;
}

GLint largestTextureSize() {
    testsupport::makeGlContextCurrent();
    return testsupport::glInteger(GL_MAX_TEXTURE_SIZE);
}

class WindowPastTheDriversLimit : public ::testing::TestWithParam<int> {};

// The player views are drawn at the largest size the driver allows and
// stretched onto the window, as at a lower render scale.
TEST_P(WindowPastTheDriversLimit, KeepsTheGameRacing) {
    const int players = GetParam();
    const int largest = largestTextureSize();
    ASSERT_GT(largest, 0);

    GameProcess::Options options;
    options.arguments = {"640", "480", "60", "0", std::to_string(players)};
    // At full scale a frame that wide takes longer than the quarter second
    // a frame may take to be simulated: the title would stand still.
    options.environment["HOLLOWBRAKE_RENDER_SCALE"] = "auto";
    GameProcess game(options);
    const std::string window = game.waitForWindow(60.0);
    ASSERT_FALSE(window.empty()) << game.standardError();
    ASSERT_NE(game.waitForStatusTitle(window, 60.0), "") << game.standardError();

    game.resizeWindow(window, largest + 1, 200);
    ASSERT_EQ(game.windowSize(window), std::to_string(largest + 1) + "x200");
    EXPECT_TRUE(titleKeepsChanging(game, window)) << "no frames after the resize; stderr:\n" << game.standardError();
    ASSERT_FALSE(game.exited()) << "status " << game.exitStatus() << "; stderr:\n" << game.standardError();

    // Back to a size the driver draws whole, then Escape ends the race as usual.
    game.resizeWindow(window, 640, 480);
    EXPECT_TRUE(titleKeepsChanging(game, window));
    ASSERT_TRUE(game.pressUntilExit(window, "Escape", 2.0, 30.0));
    EXPECT_EQ(game.exitStatus(), 0) << game.standardError();
    EXPECT_EQ(game.standardError().find("Cannot draw into"), std::string::npos) << game.standardError();
}

INSTANTIATE_TEST_SUITE_P(Players, WindowPastTheDriversLimit, ::testing::Values(1, 4),
                         [](const auto& info) { return std::to_string(info.param) + "Players"; });

// Full screen takes the monitor's size, whatever was asked for: on a monitor
// wider than the driver draws, the game loads and races all the same.
TEST(FullScreen, OnAMonitorWiderThanTheDriverDrawsTheGameRaces) {
    const int largest = largestTextureSize();
    ASSERT_GT(largest, 0);
    const std::string screen = std::to_string(largest + 16) + "x150x24";
    testsupport::PrivateDisplay display(screen, false);
    ASSERT_TRUE(display.ready()) << "no X server of " << screen;

    GameProcess::Options options;
    options.arguments = {"640", "480", "60", "1", "1"};
    options.environment["HOLLOWBRAKE_RENDER_SCALE"] = "auto";
    GameProcess game(options);
    const std::string window = game.waitForWindow(60.0);
    ASSERT_FALSE(window.empty()) << game.standardError();
    ASSERT_TRUE(game.waitForOutput("Brisvane run start", 60.0)) << game.standardError();
    EXPECT_EQ(game.windowSize(window), std::to_string(largest + 16) + "x150");
    EXPECT_NE(game.waitForStatusTitle(window, 60.0), "") << game.standardError();
    ASSERT_TRUE(game.pressUntilExit(window, "Escape", 2.0, 30.0));
    EXPECT_EQ(game.exitStatus(), 0) << game.standardError();
    EXPECT_EQ(game.standardError().find("Cannot draw into"), std::string::npos) << game.standardError();
}

// An address-space limit, as `ulimit -v` sets it, from too small for the
// graphics driver's window to enough for the race.
struct MemoryCase {
    const char* name;
    unsigned long long megabytes;
    bool races;
    // Standard error holds one of these when the game does not race.
    std::vector<std::string> reasons;
};

void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.megabytes << " MB"; }

class MemoryLimit : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryLimit, EndsWithTheReasonOrRaces) {
    const MemoryCase& c = GetParam();
    GameProcess::Options options;
    options.arguments = {"640", "480", "60", "0", "1"};
    options.addressSpaceLimit = c.megabytes << 20;
    // The software driver starts a thread a processor, each with its own
    // stack and heap arena, so what fits depends on the machine: the sizes
    // above are for two. (With many processors and too little room, the
    // driver itself hangs in context creation waiting for the threads it
    // could not start.)
    options.environment["LP_NUM_THREADS"] = "2";
    GameProcess game(options);

    if (c.races) {
        const std::string window = game.waitForWindow(60.0);
        ASSERT_FALSE(window.empty()) << game.standardError();
        ASSERT_TRUE(game.waitForOutput("Brisvane run start", 60.0)) << game.standardError();
        ASSERT_TRUE(game.pressUntilExit(window, "Escape", 2.0, 30.0));
        EXPECT_EQ(game.exitStatus(), 0) << game.standardError();
        return;
    }
    ASSERT_TRUE(game.waitForExit(90.0)) << "the game neither ended nor raced; stdout:\n" << game.standardOutput();
    EXPECT_EQ(game.exitStatus(), 1) << game.standardError();
    const std::string err = game.standardError();
    bool explained = false;
    for (const std::string& reason : c.reasons)
        explained = explained || err.find(reason) != std::string::npos;
    EXPECT_TRUE(explained) << "no reason on standard error:\n" << err;
    expectCleanFailedStartUp(game);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, MemoryLimit,
    ::testing::Values(
        // Too little for the graphics driver to be loaded.
        MemoryCase{"TooSmallForTheWindow", 200, false, {"Failed to open GLFW window"}},
        // The window opens; the driver runs out for the shadow map's textures.
        MemoryCase{"TooSmallForTheTextures", 550, false, {"ran out of memory", "Out of memory while"}},
        // The textures fit; the course's images or the wool do not.
        MemoryCase{"TooSmallForTheCourse", 800, false, {"Out of memory while", "ran out of memory"}},
        MemoryCase{"Enough", 1536, true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
