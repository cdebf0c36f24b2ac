// The race as players see it: the real game with the whole course, driven
// through its window with xdotool and looked at with ImageMagick.
#include <cstdio>
#include <cstdlib>
#include <string>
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

// The share of pixels that differ by more than 24 in some channel.
double changedShare(const Screenshot& a, const Screenshot& b) {
    if (a.pixels.empty() || a.pixels.size() != b.pixels.size())
        return 0.0;
    size_t changed = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 3)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) > 24) {
                ++changed;
                break;
            }
    return static_cast<double>(changed) / (a.pixels.size() / 3);
}

// The share of pixels in a rectangle that still show the window's clear colour
// (dark blue), i.e. where no view was composed.
double clearShare(const Screenshot& shot, int x0, int y0, int x1, int y1) {
    size_t clear = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb p = shot.at(x, y);
            if (p.r < 8 && p.g < 8 && std::abs(p.b - 102) < 8)
                ++clear;
        }
    return static_cast<double>(clear) / ((x1 - x0) * (y1 - y0));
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
    sleepSeconds(3.0);
    const Screenshot before = capture(window);
    ASSERT_FALSE(before.pixels.empty()) << "no screenshot";
    sleepSeconds(1.0);
    const Screenshot idle = capture(window);
    // Frames of 0.25 s or more are not simulated, so on a busy machine the
    // push may need several tries.
    const double idleChange = changedShare(before, idle);
    double pushedChange = 0.0;
    for (int attempt = 0; attempt < 5 && !(pushedChange > 0.05 && pushedChange > 2.0 * idleChange); ++attempt) {
        holdKey(window, "w", 2.0);
        pushedChange = changedShare(idle, capture(window));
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
    std::vector<std::vector<int>> rects; // x0, y0, x1, y1
    if (players == 2)
        rects = {{0, 0, w, h / 2}, {0, h / 2, w, h}};
    else
        rects = {{0, 0, w / 2, h / 2}, {w / 2, 0, w, h / 2}, {0, h / 2, w / 2, h}, {w / 2, h / 2, w, h}};
    for (const auto& r : rects)
        EXPECT_LT(clearShare(shot, r[0], r[1], r[2], r[3]), 0.5)
            << "no view at " << r[0] << "," << r[1] << " of " << players << " players";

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

    // Let the sheep land and the cameras settle.
    sleepSeconds(4.0);
    const Screenshot before = capture(window);
    ASSERT_EQ(before.width, 320);
    ASSERT_EQ(before.height, 240);
    const int w = before.width, h = before.height;
    // Screenshot rows run from the top: the bottom of the window is y = h / 2 .. h.
    struct Quarter {
        const char* name;
        int x0, y0, x1, y1;
    };
    const Quarter playerOne{"bottom left", 0, h / 2, w / 2, h}, playerTwo{"bottom right", w / 2, h / 2, w, h},
        playerThree{"top left", 0, 0, w / 2, h / 2}, empty{"top right", w / 2, 0, w, h / 2};
    EXPECT_GT(clearShare(before, empty.x0, empty.y0, empty.x1, empty.y1), 0.99) << "the top-right quarter is bare";
    for (const Quarter& q : {playerOne, playerTwo, playerThree})
        EXPECT_LT(clearShare(before, q.x0, q.y0, q.x1, q.y1), 0.5) << "no view at the " << q.name;

    // Changed share of pixels inside one quarter.
    const auto changedIn = [&](const Screenshot& a, const Screenshot& b, const Quarter& q) {
        size_t changed = 0;
        for (int y = q.y0; y < q.y1; ++y)
            for (int x = q.x0; x < q.x1; ++x) {
                const Rgb p = a.at(x, y), r = b.at(x, y);
                if (std::abs(p.r - r.r) > 24 || std::abs(p.g - r.g) > 24 || std::abs(p.b - r.b) > 24)
                    ++changed;
            }
        return static_cast<double>(changed) / ((q.x1 - q.x0) * (q.y1 - q.y0));
    };
    // Frames of 0.25 s or more are not simulated, so on a busy machine the
    // push may need several tries.
    Screenshot after;
    double one = 0.0, others = 1.0;
    for (int attempt = 0; attempt < 5 && !(one > 0.05 && one > 2.0 * others); ++attempt) {
        holdKey(window, "w", 2.0);
        after = capture(window);
        ASSERT_FALSE(after.pixels.empty()) << "no screenshot";
        one = changedIn(before, after, playerOne);
        others = std::max(changedIn(before, after, playerTwo), changedIn(before, after, playerThree));
    }
    EXPECT_GT(one, 0.05) << "holding W did not move the bottom-left view";
    EXPECT_GT(one, 2.0 * others) << "bottom left " << one << ", the others up to " << others;
    EXPECT_GT(clearShare(after, empty.x0, empty.y0, empty.x1, empty.y1), 0.99) << "the top-right quarter is bare";

    quitWithEscape(game, window);
}
