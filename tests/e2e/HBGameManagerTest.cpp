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
#include "TestSupport.h"

using testsupport::GameProcess;
using testsupport::monotonicSeconds;
using testsupport::runCommand;
using testsupport::sleepSeconds;

namespace {

// Start-up budget: loading the course on the software renderer takes a while.
constexpr double startSeconds = 120.0;

// What a loader prints when an asset is missing or broken.
const std::vector<std::string> loaderErrors = {"Impossible to open", "could not be opened", "Not a correct",
                                               "ERROR"};

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A screenshot of the window as rows of RGB pixels (empty when it failed).
struct Screenshot {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    Rgb at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
};

Screenshot capture(const std::string& window) {
    Screenshot shot;
    const std::string size = runCommand("import -window " + window + " -format '%w %h' info:- 2>/dev/null");
    if (std::sscanf(size.c_str(), "%d %d", &shot.width, &shot.height) != 2)
        return {};
    shot.pixels.reserve(static_cast<size_t>(shot.width) * shot.height * 3);
    const std::string rgb = runCommand("import -window " + window + " -depth 8 rgb:- 2>/dev/null");
    if (rgb.size() != static_cast<size_t>(shot.width) * shot.height * 3)
        return {};
    shot.pixels.assign(rgb.begin(), rgb.end());
    return shot;
}

// A rectangle of a screenshot, in pixels; rows run from the top.
struct Area {
    const char* name;
    int x0, y0, x1, y1;
};

Area wholeWindow(const Screenshot& shot) {
    return {"window", 0, 0, shot.width, shot.height};
}

// The share of pixels in `area` that differ by more than 24 in some channel.
double changedShare(const Screenshot& a, const Screenshot& b, const Area& area) {
    if (a.pixels.empty() || a.pixels.size() != b.pixels.size())
        return 0.0;
    size_t changed = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            const Rgb p = a.at(x, y), r = b.at(x, y);
            if (std::abs(p.r - r.r) > 24 || std::abs(p.g - r.g) > 24 || std::abs(p.b - r.b) > 24)
                ++changed;
        }
    return static_cast<double>(changed) / ((area.x1 - area.x0) * (area.y1 - area.y0));
}

// The share of pixels in `area` that still show the window's clear colour
// (dark blue), i.e. where no view was composed.
double clearShare(const Screenshot& shot, const Area& area) {
    size_t clear = 0;
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            const Rgb p = shot.at(x, y);
            if (p.r < 8 && p.g < 8 && std::abs(p.b - 102) < 8)
                ++clear;
        }
    return static_cast<double>(clear) / ((area.x1 - area.x0) * (area.y1 - area.y0));
}

// Captures the window once a second until no area changes by more than 2 %
// between two captures: the sheep have landed and the follower cameras have
// caught up. How long that takes depends on the frame rate (frames of 0.25 s
// or more are not simulated), so a fixed wait is not enough on a busy machine.
// Returns the last capture, still or not once `timeout` has passed.
Screenshot captureWhenStill(const std::string& window, const std::vector<Area>& areas, double timeout) {
    const double end = monotonicSeconds() + timeout;
    Screenshot last = capture(window);
    while (monotonicSeconds() < end) {
        sleepSeconds(1.0);
        Screenshot next = capture(window);
        bool still = !next.pixels.empty() && next.pixels.size() == last.pixels.size();
        for (const Area& area : areas)
            still = still && changedShare(last, next, area) < 0.02;
        last = std::move(next);
        if (still)
            break;
    }
    return last;
}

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

// Waits until the title shows the frame statistics; returns the last title.
std::string waitForStatusTitle(GameProcess& game, const std::string& window, double timeout) {
    const double end = monotonicSeconds() + timeout;
    std::string title;
    while (monotonicSeconds() < end) {
        title = game.windowTitle(window);
        if (title.rfind("Hollowbrake | FPS = ", 0) == 0)
            break;
        sleepSeconds(0.5);
    }
    return title;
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

    const std::string title = waitForStatusTitle(game, window, 30.0);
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
    const Screenshot idle = capture(window);
    // Frames of 0.25 s or more are not simulated, so on a busy machine the
    // push may need several tries.
    const double idleChange = changedShare(before, idle, wholeWindow(idle));
    double pushedChange = 0.0;
    for (int attempt = 0; attempt < 5 && !(pushedChange > 0.05 && pushedChange > 2.0 * idleChange); ++attempt) {
        holdKey(window, "w", 2.0);
        const Screenshot pushed = capture(window);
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
    waitForStatusTitle(game, window, 30.0);

    const Screenshot shot = capture(window);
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
// the top-right quarter stays empty. Read from screenshots of the running
// game: holding W moves the bottom-left view more than the other two.
TEST(RaceLayout, ThreePlayersLeaveTheTopRightQuarterEmptyAndPlayerOneDrivesBottomLeft) {
    GameProcess::Options options;
    options.arguments = {"320", "240", "60", "0", "3"};
    GameProcess game(options);
    const std::string window = game.waitForWindow(60.0);
    ASSERT_FALSE(window.empty()) << "no window; stderr:\n" << game.standardError();
    ASSERT_TRUE(game.waitForOutput("Brisvane run start", startSeconds)) << game.standardOutput();
    waitForStatusTitle(game, window, 30.0);

    // Screenshot rows run from the top: the bottom of the window is y = h / 2 .. h.
    const int w = 320, h = 240;
    const Area playerOne{"bottom left", 0, h / 2, w / 2, h}, playerTwo{"bottom right", w / 2, h / 2, w, h},
        playerThree{"top left", 0, 0, w / 2, h / 2}, empty{"top right", w / 2, 0, w, h / 2};
    // Let the sheep land and the cameras settle.
    const Screenshot before = captureWhenStill(window, {playerOne, playerTwo, playerThree}, 60.0);
    ASSERT_EQ(before.width, w);
    ASSERT_EQ(before.height, h);
    EXPECT_GT(clearShare(before, empty), 0.99) << "the top-right quarter is bare";
    for (const Area& q : {playerOne, playerTwo, playerThree})
        EXPECT_LT(clearShare(before, q), 0.5) << "no view at the " << q.name;

    // Frames of 0.25 s or more are not simulated, so on a busy machine the
    // push may need several tries.
    Screenshot after;
    double one = 0.0, others = 1.0;
    for (int attempt = 0; attempt < 5 && !(one > 0.05 && one > 2.0 * others); ++attempt) {
        holdKey(window, "w", 2.0);
        after = capture(window);
        ASSERT_FALSE(after.pixels.empty()) << "no screenshot";
        one = changedShare(before, after, playerOne);
        others = std::max(changedShare(before, after, playerTwo), changedShare(before, after, playerThree));
    }
    EXPECT_GT(one, 0.05) << "holding W did not move the bottom-left view";
    EXPECT_GT(one, 2.0 * others) << "bottom left " << one << ", the others up to " << others;
    EXPECT_GT(clearShare(after, empty), 0.99) << "the top-right quarter is bare";

    quitWithEscape(game, window);
}
