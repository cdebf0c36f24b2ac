// The race's display in the real game's window: each player's readout sits
// in the top of their own view and nowhere else, seams part the views, the
// map quarter of three players shows a dot where each sheep is, live, and a
// finished player reads on screen the time the console announced.
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "CameraManager.h"
#include "CourseMap.h"
#include "CourseRoute.h"
#include "Engine.h"
#include "HBGameManager.h"
#include "Pixels.h"
#include "RaceDisplay.h"
#include "RaceStaging.h"
#include "RealGame.h"
#include "RouteStaging.h"
#include "Sheep.h"
#include "TestSupport.h"
#include "Texture3D.h"

namespace {

using namespace Brisvane;
using testsupport::Picture;

constexpr double frameSeconds = 1.0 / 60.0;

struct WindowCase {
    int players, width, height;
};

std::string caseName(const WindowCase& c) {
    return std::to_string(c.players) + "p_" + std::to_string(c.width) + "x" + std::to_string(c.height);
}

// The window drawn by a whole frame (display included) and recomposed
// without the display, from the same views.
struct WithAndWithout {
    Picture with, without;
};

WithAndWithout drawWithAndWithoutDisplay(const WindowCase& c) {
    WithAndWithout pictures;
    drawFrame();
    glFinish();
    pictures.with = testsupport::readWindow(c.width, c.height);
    cameraManager.composeViews();
    glFinish();
    pictures.without = testsupport::readWindow(c.width, c.height);
    glfwSwapBuffers(window);
    return pictures;
}

bool differs(const Picture& a, const Picture& b, int x, int y) {
    for (int channel = 0; channel < 3; ++channel)
        if (a.at(x, y, channel) != b.at(x, y, channel))
            return true;
    return false;
}

bool hasColour(const Picture& picture, int x, int y, int r, int g, int b, int tolerance) {
    return std::abs(picture.at(x, y, 0) - r) <= tolerance && std::abs(picture.at(x, y, 1) - g) <= tolerance &&
           std::abs(picture.at(x, y, 2) - b) <= tolerance;
}

int toByte(float channel) { return static_cast<int>(std::lround(channel * 255.0f)); }

class RaceDisplayPicture : public ::testing::TestWithParam<WindowCase> {
protected:
    void SetUp() override {
        const WindowCase& c = GetParam();
        ASSERT_EQ(testsupport::startRealGame(game, c.players, c.width, c.height), 0);
        testsupport::playFrames(3, frameSeconds);
    }
    void TearDown() override { testsupport::stopRealGame(); }

    // Player `player`'s window rectangle.
    ViewportRect viewOf(int player) const {
        const WindowCase& c = GetParam();
        return viewportFor(viewRectFor(c.players, player), c.width, c.height);
    }

    HBGameManager game;
};

// Every pixel the display changes lies in the top part of a player's view
// (the camera keeps the sheep in the middle), on a seam between views, or in
// the map's quarter; and every view shows a readout in both top corners.
TEST_P(RaceDisplayPicture, ReadoutsSitInTheTopCornersOfTheirOwnViews) {
    const WindowCase& c = GetParam();
    const WithAndWithout pictures = drawWithAndWithoutDisplay(c);
    testsupport::writePng(testsupport::screenshotFolder() + "/display_" + caseName(c) + ".png", pictures.with);

    const ViewSeams seams = viewSeams(c.players, c.width, c.height, std::max(2, c.height / 300));
    const auto onSeam = [&](int x, int y) {
        for (int i = 0; i < seams.count; ++i) {
            const ViewportRect& line = seams.lines[i];
            if (x >= line.x && x < line.x + line.width && y >= line.y && y < line.y + line.height)
                return true;
        }
        return false;
    };
    const ViewportRect mapQuarter = c.players == 3 ? viewOf(3) : ViewportRect{};
    const auto inRect = [](const ViewportRect& r, int x, int y) {
        return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
    };

    int strayPixels = 0;
    std::vector<int> topLeft(c.players, 0), topRight(c.players, 0);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            if (!differs(pictures.with, pictures.without, x, y) || onSeam(x, y) || inRect(mapQuarter, x, y))
                continue;
            bool placed = false;
            for (int player = 0; player < c.players; ++player) {
                const ViewportRect view = viewOf(player);
                if (!inRect(view, x, y))
                    continue;
                // y counts from the bottom: the view's top part is its highest rows.
                const int fromTop = view.y + view.height - 1 - y;
                placed = fromTop < view.height * 2 / 5;
                if (placed && x < view.x + view.width / 2)
                    ++topLeft[player];
                else if (placed)
                    ++topRight[player];
            }
            if (!placed && ++strayPixels <= 5)
                ADD_FAILURE() << "the display covers (" << x << ", " << y << ") outside every view's top";
        }
    }
    EXPECT_EQ(strayPixels, 0);
    for (int player = 0; player < c.players; ++player) {
        const ViewportRect view = viewOf(player);
        // A line of text covers at least a few hundred pixels at the smallest size.
        EXPECT_GT(topLeft[player], view.width * view.height / 200) << "no badge and place for player " << player + 1;
        EXPECT_GT(topRight[player], view.width * view.height / 400) << "no clock for player " << player + 1;
    }

    // The seams are drawn in their dark colour along their whole length.
    for (int i = 0; i < seams.count; ++i) {
        const ViewportRect& line = seams.lines[i];
        for (int step = 1; step < 8; ++step) {
            const int x = line.width > line.height ? line.width * step / 8 : line.x;
            const int y = line.width > line.height ? line.y : line.height * step / 8;
            EXPECT_TRUE(hasColour(pictures.with, x, y, 13, 13, 18, 2)) << "no seam at (" << x << ", " << y << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, RaceDisplayPicture,
                         ::testing::Values(WindowCase{1, 1024, 768}, WindowCase{2, 1024, 768}, WindowCase{3, 1024, 768},
                                           WindowCase{4, 1024, 768}, WindowCase{4, 320, 240}),
                         [](const auto& info) { return caseName(info.param); });

// The map where sheep `player` stands: the window pixel (y from the bottom).
struct MapDot {
    int x, y;
};

class CourseMapPicture : public ::testing::Test {
protected:
    static constexpr WindowCase size{3, 1024, 768};

    void SetUp() override {
        ASSERT_EQ(testsupport::startRealGame(game, size.players, size.width, size.height), 0);
        testsupport::playFrames(2, frameSeconds);
    }
    void TearDown() override { testsupport::stopRealGame(); }

    MapDot dotOf(const glm::vec3& position) const {
        const ViewportRect quarter = viewportFor(viewRectFor(3, 3), size.width, size.height);
        const glm::vec2 at = CourseMap::mapPoint(CourseMap::mapRect(quarter, size.height), position.x, position.z);
        return {static_cast<int>(at.x), size.height - 1 - static_cast<int>(at.y)};
    }

    Picture draw() {
        drawFrame();
        glFinish();
        Picture picture = testsupport::readWindow(size.width, size.height);
        glfwSwapBuffers(Brisvane::window);
        return picture;
    }

    // Whether the 3 x 3 pixels around `dot` all have player's wool colour.
    static bool showsWool(const Picture& picture, const MapDot& dot, int player) {
        const FurColour wool = woolColour(player);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (!hasColour(picture, dot.x + dx, dot.y + dy, toByte(wool.r), toByte(wool.g), toByte(wool.b), 3))
                    return false;
        return true;
    }

    HBGameManager game;
};

// Three sheep far apart on the route: three dots, each in its sheep's wool
// colour where the sheep stands; moving a sheep moves its dot.
TEST_F(CourseMapPicture, ShowsADotInEachSheepsWoolWhereItStands) {
    const CourseRoute& route = raceRoute();
    const float shares[] = {0.15f, 0.45f, 0.75f};
    std::vector<MapDot> dots;
    for (int player = 0; player < 3; ++player) {
        const staging::RoutePlace place = staging::racerPlace(route, 0, shares[player], 0.0f, 0.0f);
        staging::teleport(*game.racers()[player], place.position);
        dots.push_back(dotOf(place.position));
    }
    Picture picture = draw();
    testsupport::writePng(testsupport::screenshotFolder() + "/display_map_3p.png", picture);
    for (int player = 0; player < 3; ++player) {
        EXPECT_TRUE(showsWool(picture, dots[player], player)) << "no dot of player " << player + 1;
        for (int other = 0; other < 3; ++other)
            if (other != player) {
                EXPECT_FALSE(showsWool(picture, dots[other], player)) << "player " << player + 1 << " shown twice";
            }
    }

    // Player 1 runs on a third of the route: the dot follows, the old place is bare.
    const staging::RoutePlace later = staging::racerPlace(route, 0, 0.3f, 0.0f, 0.0f);
    staging::teleport(*game.racers()[0], later.position);
    picture = draw();
    EXPECT_TRUE(showsWool(picture, dotOf(later.position), 0));
    EXPECT_FALSE(showsWool(picture, dots[0], 0)) << "the dot stayed behind";
}

// A window area read by tesseract, as a player would read it: cropped,
// enlarged, in grey with dark text on light.
std::string readText(const Picture& picture, const ViewportRect& area, const std::string& name) {
    const std::string folder = testsupport::screenshotFolder();
    const std::string whole = folder + "/" + name + ".png";
    testsupport::writePng(whole, picture);
    const int top = picture.height - (area.y + area.height);
    const std::string crop = folder + "/" + name + "_read.png";
    testsupport::runCommand("convert '" + whole + "' -crop " + std::to_string(area.width) + "x" +
                            std::to_string(area.height) + "+" + std::to_string(area.x) + "+" + std::to_string(top) +
                            " +repage -resize 300% -colorspace Gray -negate '" + crop + "'");
    return testsupport::runCommand("tesseract '" + crop + "' stdout --psm 6 2>/dev/null");
}

// The first "m:ss.cc" in `text` as seconds, or -1.
double timeIn(const std::string& text) {
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(R"((\d+):(\d\d)\.(\d\d))")))
        return -1.0;
    return std::stoi(match[1]) * 60.0 + std::stoi(match[2]) + std::stoi(match[3]) / 100.0;
}

// A finished player reads the time the console announced, to the hundredth,
// with their place; it stays on screen in the frames that follow.
TEST(FinishOnScreen, TheTimeShownIsTheConsoleLinesTime) {
    constexpr int width = 1024, height = 768;
    HBGameManager game;
    ASSERT_EQ(testsupport::startRealGame(game, 2, width, height), 0);
    testsupport::playFrames(2, frameSeconds);
    testing::internal::CaptureStdout();
    const bool finished = testsupport::finishFirstPlayer(game);
    const std::string console = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(finished);
    std::smatch line;
    ASSERT_TRUE(std::regex_search(console, line, std::regex(R"(Player 1 reached the finish line in ([0-9.e+]+)seconds!)")))
        << console;
    const double announced = std::stod(line[1]);

    const ViewportRect view = viewportFor(viewRectFor(2, 0), width, height);
    // The top fifth of player 1's view holds both panels.
    const ViewportRect readout{view.x, view.y + view.height * 4 / 5, view.width, view.height / 5};
    for (int frame = 0; frame < 2; ++frame) {
        testsupport::playFrames(frame * 30, frameSeconds);
        drawFrame();
        glFinish();
        const Picture picture = testsupport::readWindow(width, height);
        glfwSwapBuffers(window);
        const std::string text = readText(picture, readout, "display_finish_" + std::to_string(frame));
        EXPECT_NE(text.find("FINISH"), std::string::npos) << text;
        // The font's 1, with its flag and foot, is read as an I or an l at times.
        EXPECT_TRUE(std::regex_search(text, std::regex("[1Il|i]st / 2"))) << text;
        EXPECT_TRUE(std::regex_search(text, std::regex("P[1Il|i]"))) << text;
        const double shown = timeIn(text);
        EXPECT_NEAR(shown, announced, 0.0051) << "on screen: " << text << "console: " << line[0];
    }
    testsupport::stopRealGame();
}

} // namespace
