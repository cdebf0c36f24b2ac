// The race's display read off the screen as a player reads it: the real game's
// window captured with ImageMagick and read with tesseract, view by view.
#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameProcess.h"
#include "Screenshots.h"
#include "TestPaths.h"
#include "TestSupport.h"

using testsupport::Area;
using testsupport::GameProcess;
using testsupport::Screenshot;
using testsupport::monotonicSeconds;
using testsupport::runCommand;
using testsupport::sleepSeconds;

namespace {

// Start-up budget: loading the course on the software renderer takes a while.
constexpr double startSeconds = 120.0;
// A clock read later than this is no clock of a race that just began.
constexpr double longestPlausibleSeconds = 600.0;

// Each player's view in the window, rows from the top, in player order:
// player 1 has the bottom (left) one.
std::vector<Area> playerViews(int players, int w, int h) {
    if (players == 1)
        return {{"player 1", 0, 0, w, h}};
    if (players == 2)
        return {{"player 1", 0, h / 2, w, h}, {"player 2", 0, 0, w, h / 2}};
    const std::vector<Area> quarters = {{"player 1", 0, h / 2, w / 2, h},
                                        {"player 2", w / 2, h / 2, w, h},
                                        {"player 3", 0, 0, w / 2, h / 2},
                                        {"player 4", w / 2, 0, w, h / 2}};
    return {quarters.begin(), quarters.begin() + players};
}

// tesseract reads small light text on a busy picture best when it is made
// dark on white and enlarged; which of these reads a given frame best varies
// with what lies behind the panels, so a view is read in all of them and a
// field counts where any reading finds it (the time by the readings' vote).
struct OcrPass {
    const char* convertOptions;
    const char* pageMode;
};
// The last keeps only the near-white text: a light marker disc beside the
// name otherwise merges with it into one blot ("P1" read as "Teri").
const OcrPass ocrPasses[] = {
    {"-colorspace Gray -resize 400% -threshold 70% -negate", "6"},
    {"-colorspace Gray -threshold 70% -negate -resize 300%", "6"},
    {"-colorspace Gray -resize 300% -threshold 70% -negate", "11"},
    {"-colorspace Gray -resize 400% -threshold 85% -negate", "6"},
};

// The readings of the top quarter of `view` (where both panels are) in the
// screenshot saved at `shotPath`; the crop and the readings are kept beside
// it as `<stem>-<suffix>.png` and `.txt`.
std::vector<std::string> readPanels(const std::string& shotPath, const Area& view, const std::string& stem,
                                    const std::string& suffix) {
    const int width = view.x1 - view.x0, height = (view.y1 - view.y0) / 4;
    const std::string crop = stem + "-" + suffix + ".png";
    runCommand("convert '" + shotPath + "' -crop " + std::to_string(width) + "x" + std::to_string(height) + "+" +
               std::to_string(view.x0) + "+" + std::to_string(view.y0) + " +repage '" + crop + "' 2>&1");
    const testsupport::TempDir folder;
    std::vector<std::string> readings;
    std::string kept;
    for (const OcrPass& pass : ocrPasses) {
        const std::string prepared = folder.file("prepared.png");
        runCommand("convert '" + crop + "' " + pass.convertOptions + " '" + prepared + "' 2>&1");
        readings.push_back(
            runCommand("tesseract '" + prepared + "' stdout --psm " + pass.pageMode + " 2>/dev/null"));
        kept += std::string("--- ") + pass.convertOptions + " | psm " + pass.pageMode + "\n" + readings.back();
    }
    testsupport::writeFile(stem + "-" + suffix + ".txt", kept);
    return readings;
}

// What one view's panels say; 0 or -1 where nothing was read.
struct ViewReading {
    bool name = false;     // the player's own "P<n>"
    int place = 0;         // from "2nd / 4"
    double seconds = -1.0; // from "m:ss.cc"
    std::string text;      // every reading, for the failure messages
};

// The font's 1, with its flag and foot, is read as l or I at times; where a
// 1 is expected (in "P1" and "1st") those count as a 1. Other digits are
// read exactly. The name's P is read as p at times: both count.
std::string digitPattern(int digit) { return digit == 1 ? "[1lI]" : std::to_string(digit); }

ViewReading readView(const std::vector<std::string>& readings, int player, int players) {
    ViewReading view;
    const std::regex name("[Pp]" + digitPattern(player));
    // The place with its own suffix, of all who race.
    std::vector<std::regex> places;
    const char* suffixes[] = {"st", "nd", "rd", "th"};
    for (int place = 1; place <= 4; ++place)
        places.emplace_back(digitPattern(place) + suffixes[place - 1] + R"(\s*/\s*)" + std::to_string(players) +
                            R"((?!\d))");
    const std::regex time(R"((\d+):(\d\d)\.(\d\d))");
    std::map<double, int> votes;
    for (const std::string& text : readings) {
        view.text += text + "---\n";
        view.name = view.name || std::regex_search(text, name);
        for (int place = 1; place <= 4 && view.place == 0; ++place)
            if (std::regex_search(text, places[static_cast<size_t>(place - 1)]))
                view.place = place;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), time); it != std::sregex_iterator(); ++it) {
            const std::smatch& m = *it;
            ++votes[std::stoi(m[1]) * 60.0 + std::stoi(m[2]) + std::stoi(m[3]) / 100.0];
        }
    }
    int most = 0;
    for (const auto& [seconds, count] : votes)
        if (count > most) {
            most = count;
            view.seconds = seconds;
        }
    return view;
}

struct DisplayCase {
    const char* name;
    int width, height, players;
    // The display is drawn at the window's own resolution whatever the views'
    // render scale. The smallest scale keeps the software renderer's frames
    // short enough to be simulated: at full scale four views of 1024 x 768
    // take longer than the 0.25 s above which a frame is not simulated, and
    // the race and its clock stand still.
    const char* renderScale;
};

class RaceDisplay : public ::testing::TestWithParam<DisplayCase> {};

// Every player's view names its player, gives a live place (all of them
// different, 1st to last) and the race clock, which is the same in every
// view and runs on as the race goes.
TEST_P(RaceDisplay, EveryViewShowsItsPlayerPlaceAndARunningClock) {
    const DisplayCase& c = GetParam();
    GameProcess::Options options;
    options.arguments = {std::to_string(c.width), std::to_string(c.height), "60", "0", std::to_string(c.players)};
    options.environment["HOLLOWBRAKE_RENDER_SCALE"] = c.renderScale;
    GameProcess game(options);
    const std::string window = game.waitForWindow(60.0);
    ASSERT_FALSE(window.empty()) << "no window; stderr:\n" << game.standardError();
    ASSERT_TRUE(game.waitForOutput("Brisvane run start", startSeconds)) << game.standardOutput();
    const std::string title = game.waitForStatusTitle(window, 60.0);
    ASSERT_EQ(title.rfind("Hollowbrake | FPS = ", 0), 0u) << "no frame simulated; title: " << title;
    // The title is written before its frame is drawn: when loading takes less
    // than 0.25 s the very first frame is simulated too, and may not be shown
    // yet. A new title means the next frame has begun, after that one's swap.
    for (const double end = monotonicSeconds() + 60.0;
         game.windowTitle(window) == title && monotonicSeconds() < end;)
        sleepSeconds(0.1);

    const std::string folder = std::string(HOLLOWBRAKE_BUILD_DIR) + "/screenshots";
    testsupport::makeDirectories(folder);
    const std::vector<Area> views = playerViews(c.players, c.width, c.height);

    // Reads every view of a new screenshot; checks what one screenshot shows.
    int shots = 0;
    auto readScreen = [&]() {
        const Screenshot shot = testsupport::captureWindow(window);
        EXPECT_EQ(shot.width, c.width) << "no screenshot";
        EXPECT_EQ(shot.height, c.height);
        const std::string stem = folder + "/e2e-display-" + c.name + "-" + std::to_string(++shots);
        testsupport::savePng(shot, stem + ".png");
        std::vector<ViewReading> read;
        std::set<int> places;
        for (int player = 1; player <= c.players; ++player) {
            const Area& view = views[static_cast<size_t>(player - 1)];
            read.push_back(readView(readPanels(stem + ".png", view, stem, "p" + std::to_string(player)), player,
                                    c.players));
            const ViewReading& r = read.back();
            EXPECT_TRUE(r.name) << "no P" << player << " in the view of " << view.name << ":\n" << r.text;
            EXPECT_GE(r.place, 1) << "no place \"<n>th / " << c.players << "\" in the view of " << view.name << ":\n"
                                  << r.text;
            EXPECT_TRUE(r.seconds > 0.0 && r.seconds < longestPlausibleSeconds)
                << "no plausible m:ss.cc in the view of " << view.name << ":\n" << r.text;
            EXPECT_DOUBLE_EQ(r.seconds, read.front().seconds)
                << view.name << " and player 1 read different clocks:\n" << r.text << "\n" << read.front().text;
            places.insert(r.place);
        }
        // Places are live ranks: one racer at each place.
        std::set<int> expected;
        for (int place = 1; place <= c.players; ++place)
            expected.insert(place);
        EXPECT_EQ(places, expected) << "the views' places are not 1st to last, one each (see " << stem << "-p*.txt)";
        return read.front().seconds;
    };

    const double firstStart = monotonicSeconds();
    const double first = readScreen();
    ASSERT_FALSE(HasFailure()) << "see " << folder;

    // A frame of 0.25 s or more is not simulated and leaves the clock where it
    // was, so on a busy machine it may take another look to see it move.
    double later = first;
    double elapsed = 0.0;
    for (int attempt = 0; attempt < 5 && !(later > first); ++attempt) {
        sleepSeconds(3.0);
        later = readScreen();
        elapsed = monotonicSeconds() - firstStart;
    }
    EXPECT_GT(later, first) << "the clock did not run";
    // The clock keeps real time: it shows the time of the last simulated
    // frame, which is at most a few frames old when the window is captured.
    EXPECT_LE(later - first, elapsed + 2.0) << "the clock ran faster than real time";

    ASSERT_TRUE(game.pressUntilExit(window, "Escape", 2.0, 30.0)) << "Escape did not end the game";
    EXPECT_EQ(game.exitStatus(), 0) << game.standardError();
}

// Not smaller windows: in the quarters of 640 x 480 the text is about 11
// pixels high, and tesseract reads its 0 as a 6 in most readings now and then.
INSTANTIATE_TEST_SUITE_P(Windows, RaceDisplay,
                         ::testing::Values(DisplayCase{"OnePlayer", 1024, 768, 1, "0.5"},
                                           DisplayCase{"FourPlayers", 1024, 768, 4, "0.25"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
