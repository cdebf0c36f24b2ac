// The views fill whatever window the game gets: resized by a window manager
// while it runs, or full screen on a monitor without the mode asked for.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "GameProcess.h"
#include "Screenshots.h"
#include "TestPaths.h"
#include "TestSupport.h"

using testsupport::GameProcess;
using testsupport::Screenshot;

namespace {

constexpr double startSeconds = 120.0;
constexpr double stillSeconds = 60.0;

// The test display's screen (scripts/test and .ci start Xvfb at this size).
constexpr int screenWidth = 1280, screenHeight = 1024;

// The race's picture once the sheep have landed and the cameras settled, in a
// game started with `arguments`, after its window was resized to each of
// `resizes` in turn (none: as opened). Empty when the game did not start.
Screenshot stillPicture(const std::string& name, const std::vector<std::string>& arguments,
                        const std::vector<std::pair<int, int>>& resizes) {
    GameProcess::Options options;
    options.arguments = arguments;
    GameProcess game(options);
    const std::string window = game.waitForWindow(startSeconds);
    if (window.empty() || !game.waitForOutput("Brisvane run start", startSeconds))
        return {};
    for (const auto& [width, height] : resizes) {
        game.resizeWindow(window, width, height);
        testsupport::sleepSeconds(0.5);
    }
    // The first frames after loading may be too long to be simulated, and so
    // look still while the sheep have not even begun to fall.
    testsupport::sleepSeconds(3.0);
    const testsupport::Area whole = testsupport::wholeWindow(testsupport::captureWindow(window));
    const Screenshot shot = testsupport::captureWhenStill(window, {whole}, stillSeconds);
    // Kept for a look when a comparison fails.
    testsupport::makeDirectories(std::string(HOLLOWBRAKE_BUILD_DIR) + "/screenshots");
    testsupport::savePng(shot, std::string(HOLLOWBRAKE_BUILD_DIR) + "/screenshots/e2e-" + name + ".png");
    if (!game.pressUntilExit(window, "Escape", 2.0, 30.0))
        ADD_FAILURE() << "Escape did not end the game";
    EXPECT_EQ(game.exitStatus(), 0) << game.standardError();
    return shot;
}

// The screenshot mirrored along its diagonal: its columns become rows.
Screenshot transposed(const Screenshot& shot) {
    Screenshot flipped;
    flipped.width = shot.height;
    flipped.height = shot.width;
    flipped.pixels.resize(shot.pixels.size());
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            for (int c = 0; c < 3; ++c)
                flipped.pixels[(static_cast<size_t>(x) * shot.height + y) * 3 + c] =
                    shot.pixels[(static_cast<size_t>(y) * shot.width + x) * 3 + c];
    return flipped;
}

// How sharply the picture changes between each row and the next (index y:
// rows y and y + 1), summed along the rows.
std::vector<long> rowChanges(const Screenshot& shot) {
    std::vector<long> changes(static_cast<size_t>(std::max(0, shot.height - 1)), 0);
    for (int y = 0; y + 1 < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const testsupport::Rgb a = shot.at(x, y), b = shot.at(x, y + 1);
            changes[y] += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        }
    return changes;
}

// How many times sharper the change at `at` is than the median change: where
// two views meet, the picture jumps all along the line.
double edgeContrast(std::vector<long> changes, int at) {
    if (at < 0 || static_cast<size_t>(at) >= changes.size())
        return 0.0;
    const long edge = changes[static_cast<size_t>(at)];
    std::nth_element(changes.begin(), changes.begin() + changes.size() / 2, changes.end());
    return static_cast<double>(edge) / std::max(1L, changes[changes.size() / 2]);
}

// The sharpest edgeContrast within a few rows of `middle`. The views meet in
// the window's middle, where a seam of a few pixels separates them: the
// picture jumps along the seam's sides.
double middleContrast(const std::vector<long>& changes, int middle) {
    constexpr int reach = 4; // rows, more than half the seam on these windows
    double sharpest = 0.0;
    for (int at = middle - reach; at <= middle + reach; ++at)
        sharpest = std::max(sharpest, edgeContrast(changes, at));
    return sharpest;
}

bool isEmptyPixel(const testsupport::Rgb& p) {
    // Black, or the window's clear colour: where no view was drawn.
    return p.r < 8 && p.g < 8 && (p.b < 8 || std::abs(p.b - 102) < 8);
}

// The rows of the screenshot in which no view drew a pixel.
int emptyRows(const Screenshot& shot) {
    int empty = 0;
    for (int y = 0; y < shot.height; ++y) {
        bool all = true;
        for (int x = 0; x < shot.width && all; ++x)
            all = isEmptyPixel(shot.at(x, y));
        empty += all;
    }
    return empty;
}

// A picture that fills the window: no row or column left empty, and with
// four players the views meet in the window's middle.
void expectFilled(const Screenshot& shot, int players) {
    const Screenshot columns = transposed(shot);
    EXPECT_EQ(emptyRows(shot), 0);
    EXPECT_EQ(emptyRows(columns), 0) << "empty columns";
    if (players == 4) {
        EXPECT_GT(middleContrast(rowChanges(columns), shot.width / 2 - 1), 3.0) << "no views meet in the middle";
        EXPECT_GT(middleContrast(rowChanges(shot), shot.height / 2 - 1), 3.0) << "no views meet in the middle";
    }
}

struct ResizeCase {
    const char* name;
    const char* players;
};

class ResizedWindow : public ::testing::TestWithParam<ResizeCase> {};

// A window resized larger or smaller while the race runs is filled by the
// race at its new size. (How the views and the composition follow the size,
// pixel for pixel, is tested on the views themselves; races started apart
// never rest at the same spot, so the pictures are not compared here.)
TEST_P(ResizedWindow, IsFilledByTheRaceAtItsNewSize) {
    const std::string players = GetParam().players;
    const Screenshot grown = stillPicture("grown-" + players, {"480", "360", "60", "0", players}, {{640, 480}});
    ASSERT_EQ(grown.width, 640) << "no picture of the grown window";
    ASSERT_EQ(grown.height, 480);
    expectFilled(grown, std::stoi(players));
    const Screenshot shrunk =
        stillPicture("shrunk-" + players, {"800", "600", "60", "0", players}, {{1000, 750}, {640, 480}});
    ASSERT_EQ(shrunk.width, 640) << "no picture of the shrunk window";
    expectFilled(shrunk, std::stoi(players));
}

INSTANTIATE_TEST_SUITE_P(Resized, ResizedWindow,
                         ::testing::Values(ResizeCase{"OnePlayer", "1"}, ResizeCase{"FourPlayers", "4"}),
                         [](const auto& info) { return std::string(info.param.name); });

class FullScreen : public ::testing::TestWithParam<ResizeCase> {};

// The screen has no 1000 x 700 mode: the game gets the whole screen, and
// fills it.
TEST_P(FullScreen, WithoutTheAskedModeFillsTheScreen) {
    const std::string players = GetParam().players;
    const Screenshot shot = stillPicture("fullscreen-" + players, {"1000", "700", "60", "1", players}, {});
    ASSERT_EQ(shot.width, screenWidth);
    ASSERT_EQ(shot.height, screenHeight);
    expectFilled(shot, std::stoi(players));
}

INSTANTIATE_TEST_SUITE_P(Mode, FullScreen,
                         ::testing::Values(ResizeCase{"OnePlayer", "1"}, ResizeCase{"FourPlayers", "4"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
