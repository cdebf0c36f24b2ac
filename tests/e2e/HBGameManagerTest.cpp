// The race as players see it: the real game with the whole course, driven
// through its window with xdotool and looked at with ImageMagick.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "GameProcess.h"
#include "Screenshots.h"
#include "TestSupport.h"

using testsupport::Area;
using testsupport::GameProcess;
using testsupport::Screenshot;
using testsupport::captureWhenStill;
using testsupport::changedShare;
using testsupport::clearShare;
using testsupport::wholeWindow;
using testsupport::monotonicSeconds;
using testsupport::runCommand;
using testsupport::sleepSeconds;

namespace {

// Start-up budget: loading the course on the software renderer takes a while.
constexpr double startSeconds = 120.0;

// What a loader prints when an asset is missing or broken.
const std::vector<std::string> loaderErrors = {"Impossible to open", "could not be opened", "Not a correct",
                                               "ERROR"};

// Focuses the window and holds `key` for `seconds`.
void holdKey(const std::string& window, const std::string& key, double seconds) {
    runCommand("xdotool windowfocus " + window + " keydown " + key + " 2>/dev/null");
    sleepSeconds(seconds);
    runCommand("xdotool windowfocus " + window + " keyup " + key + " 2>/dev/null");
}

// Presses `key` until standard output shows `text`; the game reads the debug
// keys only once it simulates, so the first presses may go unheard.
bool pressUntilOutput(GameProcess& game, const std::string& window, const std::string& key,
                      const std::string& text, double timeout) {
    const double end = monotonicSeconds() + timeout;
    while (monotonicSeconds() < end) {
        game.pressKey(window, key);
        if (game.waitForOutput(text, 1.5))
            return true;
    }
    return false;
}

// The share of pixels in `area` brighter than the dark frame the display
// draws round the map (some channel above 40).
double litShare(const Screenshot& shot, const Area& area) {
    size_t lit = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            const testsupport::Rgb p = shot.at(x, y);
            lit += p.r > 40 || p.g > 40 || p.b > 40 ? 1 : 0;
        }
    return static_cast<double>(lit) / ((area.x1 - area.x0) * (area.y1 - area.y0));
}

void quitWithEscape(GameProcess& game, const std::string& window) {
    ASSERT_TRUE(game.pressUntilExit(window, "Escape", 2.0, 30.0)) << "Escape did not end the game";
    EXPECT_EQ(game.exitStatus(), 0) << game.standardError();
}

} // namespace

// One run of one player: the course loads cleanly, the title, the debug keys
// and the driving keys work, and Escape ends the game.
TEST(Race, OnePlayerLoadsTheCourseCleanlyDrivesAndQuits) {
    GameProcess::Options options;
    options.arguments = {"480", "360"};
    GameProcess game(options);
    const std::string window = game.waitForWindow(60.0);
    ASSERT_FALSE(window.empty()) << "no window; stderr:\n" << game.standardError();
    ASSERT_TRUE(game.waitForOutput("Brisvane run start", startSeconds)) << game.standardOutput();

    const std::string loading = game.standardOutput();
    for (const std::string& error : loaderErrors)
        EXPECT_EQ(loading.find(error), std::string::npos) << error << " in:\n" << loading;
    EXPECT_NE(loading.find("resources/models/sheep_body.obj"), std::string::npos) << loading;
    EXPECT_EQ(game.standardError(), "");

    const std::string title = game.waitForStatusTitle(window, 30.0);
    EXPECT_EQ(title.rfind("Hollowbrake | FPS = ", 0), 0u) << title;
    EXPECT_NE(title.find("ms | Rendered Vertices = "), std::string::npos) << title;
    EXPECT_NE(title.find(" | Frametime = "), std::string::npos) << title;

    EXPECT_TRUE(pressUntilOutput(game, window, "F3", "wireframe mode on\n", 30.0)) << game.standardOutput();
    EXPECT_TRUE(pressUntilOutput(game, window, "F3", "wireframe mode off\n", 30.0)) << game.standardOutput();
    EXPECT_TRUE(pressUntilOutput(game, window, "F8", "culling off\n", 30.0)) << game.standardOutput();

    // Let the sheep land and the camera settle, then push forward.
    const Screenshot before = captureWhenStill(window, {{"window", 0, 0, 480, 360}}, 60.0);
    ASSERT_EQ(before.width, 480) << "no screenshot";
    sleepSeconds(1.0);
    const Screenshot idle = testsupport::captureWindow(window);
    // Frames of 0.25 s or more are not simulated, so on a busy machine the
    // push may need several tries.
    const double idleChange = changedShare(before, idle, wholeWindow(idle));
    double pushedChange = 0.0;
    for (int attempt = 0; attempt < 5 && !(pushedChange > 0.05 && pushedChange > 2.0 * idleChange); ++attempt) {
        holdKey(window, "w", 2.0);
        const Screenshot pushed = testsupport::captureWindow(window);
        pushedChange = changedShare(idle, pushed, wholeWindow(pushed));
    }
    EXPECT_GT(pushedChange, 0.05) << "holding W did not move the view";
    EXPECT_GT(pushedChange, 2.0 * idleChange) << "idle " << idleChange << ", pushed " << pushedChange;

    quitWithEscape(game, window);
    EXPECT_NE(game.standardOutput().find("Brisvane deinit end"), std::string::npos);
}

// Every player gets a view: two stacked halves or four quarters, none of them
// left at the window's clear colour.
class RaceViews : public ::testing::TestWithParam<int> {};

TEST_P(RaceViews, EveryPlayerHasAView) {
    const int players = GetParam();
    GameProcess::Options options;
    options.arguments = {"320", "240", "60", "0", std::to_string(players)};
    GameProcess game(options);
    const std::string window = game.waitForWindow(60.0);
    ASSERT_FALSE(window.empty()) << "no window; stderr:\n" << game.standardError();
    ASSERT_TRUE(game.waitForOutput("Brisvane run start", startSeconds)) << game.standardOutput();
    game.waitForStatusTitle(window, 30.0);

    const Screenshot shot = testsupport::captureWindow(window);
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 240);
    const int w = shot.width, h = shot.height;
    const std::vector<Area> views =
        players == 2 ? std::vector<Area>{{"top", 0, 0, w, h / 2}, {"bottom", 0, h / 2, w, h}}
                     : std::vector<Area>{{"top left", 0, 0, w / 2, h / 2},
                                         {"top right", w / 2, 0, w, h / 2},
                                         {"bottom left", 0, h / 2, w / 2, h},
                                         {"bottom right", w / 2, h / 2, w, h}};
    for (const Area& view : views)
        EXPECT_LT(clearShare(shot, view), 0.5) << "no view at the " << view.name << " of " << players << " players";

    quitWithEscape(game, window);
}

INSTANTIATE_TEST_SUITE_P(Players, RaceViews, ::testing::Values(2, 4));

// Three players: the views fill three quarters with player 1 (W, A, S, D) at
// the bottom left, player 2 at the bottom right and player 3 at the top left;
// the top-right quarter shows the course map, which stands still while the
// sheep run (only their small dots move). Read from screenshots of the
// running game: holding W moves the bottom-left view more than the other two.
TEST(RaceLayout, ThreePlayersShowTheCourseMapTopRightAndPlayerOneDrivesBottomLeft) {
    GameProcess::Options options;
    options.arguments = {"320", "240", "60", "0", "3"};
    GameProcess game(options);
    const std::string window = game.waitForWindow(60.0);
    ASSERT_FALSE(window.empty()) << "no window; stderr:\n" << game.standardError();
    ASSERT_TRUE(game.waitForOutput("Brisvane run start", startSeconds)) << game.standardOutput();
    game.waitForStatusTitle(window, 30.0);

    // Screenshot rows run from the top: the bottom of the window is y = h / 2 .. h.
    const int w = 320, h = 240;
    const Area playerOne{"bottom left", 0, h / 2, w / 2, h}, playerTwo{"bottom right", w / 2, h / 2, w, h},
        playerThree{"top left", 0, 0, w / 2, h / 2}, courseMap{"top right", w / 2, 0, w, h / 2};
    // Let the sheep land and the cameras settle.
    const Screenshot before = captureWhenStill(window, {playerOne, playerTwo, playerThree}, 60.0);
    ASSERT_EQ(before.width, w);
    ASSERT_EQ(before.height, h);
    // The map and its dark frame cover the quarter; the map, in the colours
    // of grass and track, most of it.
    EXPECT_LT(clearShare(before, courseMap), 0.01) << "the clear colour shows in the top-right quarter";
    EXPECT_GT(litShare(before, courseMap), 0.5) << "no map in the top-right quarter";
    for (const Area& q : {playerOne, playerTwo, playerThree})
        EXPECT_LT(clearShare(before, q), 0.5) << "no view at the " << q.name;

    // Frames of 0.25 s or more are not simulated, so on a busy machine the
    // push may need several tries. Each try is judged by what changed while
    // W was held in it: the views of the others change as player 1's sheep
    // drives away through them, and over several tries that would add up.
    Screenshot after = before;
    double one = 0.0, others = 1.0;
    for (int attempt = 0; attempt < 5 && !(one > 0.05 && one > 2.0 * others); ++attempt) {
        const Screenshot held = after;
        holdKey(window, "w", 2.0);
        after = testsupport::captureWindow(window);
        ASSERT_FALSE(after.pixels.empty()) << "no screenshot";
        one = changedShare(held, after, playerOne);
        others = std::max(changedShare(held, after, playerTwo), changedShare(held, after, playerThree));
    }
    EXPECT_GT(one, 0.05) << "holding W did not move the bottom-left view";
    EXPECT_GT(one, 2.0 * others) << "bottom left " << one << ", the others up to " << others;
    EXPECT_LT(clearShare(after, courseMap), 0.01) << "the clear colour shows in the top-right quarter";
    EXPECT_GT(litShare(after, courseMap), 0.5) << "no map in the top-right quarter";
    EXPECT_LT(changedShare(before, after, courseMap), 0.05) << "the map moved while player 1 drove";

    quitWithEscape(game, window);
}
