// Whole-frame measurement of the real game at 1024 x 768 (or --window), for 1 to 4 players,
// at three moments of a race:
//   start        right after start-up, the sheep on their start places;
//   mid-course   every sheep half-way along the route, a little apart, its
//                follower camera settled behind it;
//   after finish player 1's sheep in the finish area and ranked (its place
//                image covers its view), the others mid-course.
// A frame is runFrame(1/60 s) + buffer swap + glFinish; the fixed time step
// makes the scene do the same work on any machine.
//
// The views render at a scale of their targets (dynamic resolution). Each
// moment is timed in three series whose frames alternate, so that the
// machine's load falls on them alike:
//   s = 1      the full picture, the scale pinned at 1;
//   governed   the render-scale governor chooses each frame's scale from the
//              frame times measured here, as the game's loop does; before the
//              series it settles on the scene for up to 4 s of frames;
//   lowest s   the lowest scale the governor can choose for these players.
// After them the floor program (bench_floor: only the passes no frame can
// avoid) is measured for the same players, so both see the same machine load.
// Finally the start-up time to the first drawn frame is compared with that of
// a bare window.
//
//   cd build && xvfb-run -a -s "-screen 0 1280x1024x24" ./bench/bench_frame [options]
//     --frames N     timed frames per series (30)
//     --warmup N     untimed frames per series before the timed ones (5)
//     --players L    player counts to measure, comma separated (1,2,3,4)
//     --passes       also time every pass (glFinish-fenced), at s = 1 and at
//                    the lowest scale, in two more series alternating
//     --full-passes  the game draws every pass in full (every render shortcut off)
//     --startup-runs N  start-ups of each kind; the median is printed (3)
//     --window WxH   the window's size, e.g. 1920x1080 (1024x768); the X
//                    screen must be at least as large
// The tables go to stdout as markdown, progress to stderr. Every series sets
// the scale itself: HOLLOWBRAKE_RENDER_SCALE is ignored here.
//
// The engine starts once per process, so the driver runs this program again for
// each player count (--game P) and for each start-up (--startup NS), and reads
// their "@"-tagged lines. Each child's init sets up a fresh governor; it keeps
// its state from one moment to the next, as in a race.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "BenchSupport.h"
#include "CameraManager.h"
#include "CourseRoute.h"
#include "Engine.h"
#include "Flag.h"
#include "FrameProfiler.h"
#include "HBGameManager.h"
#include "RaceStaging.h"
#include "RenderPasses.h"
#include "RenderScale.h"
#include "Sheep.h"
#include "StartupTrace.h"

namespace {

struct Options {
    int frames = 30;
    int warmup = 5;
    std::vector<int> players{1, 2, 3, 4};
    bool passes = false;
    bool fullPasses = false;         // every render shortcut off
    int startupRuns = 3;
    bench::WindowSize window;
    int gamePlayers = 0;             // > 0: measure the game for this many players (child)
    std::int64_t startupSince = -1;  // >= 0: time the game's first frame from this reading (child)
};

enum class Moment { Start, MidCourse, AfterFinish };
const Moment moments[] = {Moment::Start, Moment::MidCourse, Moment::AfterFinish};

const char* momentName(Moment moment) {
    switch (moment) {
    case Moment::Start: return "start";
    case Moment::MidCourse: return "mid-course";
    case Moment::AfterFinish: return "after finish";
    }
    return "?";
}

// Where the sheep stand mid-course, as a share of the route's length, and how
// far apart along it; sideways they alternate 0.75 to either side of the centre.
constexpr float midCourseShare = 0.5f;
constexpr float sheepSpacing = 2.5f;
// Frames after the sheep are moved, before the warm-up: they drop onto the
// ground and the cameras close in on their place behind them.
constexpr int settleFrames = 10;

// Before a moment's series the governor gets frames of its scene until its
// scale has held for steadyGovernorSeconds, but no more than
// longestGovernorSettleSeconds of frames: long enough for it to go down to
// where the scene fits, and to go back up a level if there is room.
constexpr double steadyGovernorSeconds = 2.0;
constexpr double longestGovernorSettleSeconds = 4.0;

// The scale a series asks for: a number in (0, 1] pins the views at it,
// `governed` lets the render-scale governor choose each frame's scale.
constexpr float governed = 0.0f;

const char* const renderScaleVariable = "HOLLOWBRAKE_RENDER_SCALE";

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "bench_frame: %s\n", what.c_str());
    std::exit(1);
}

int positiveNumber(const char* text, const char* option) {
    const int value = std::atoi(text);
    if (value < 1)
        fail(std::string(option) + " needs a number of at least 1, not '" + text + "'");
    return value;
}

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--passes") {
            options.passes = true;
        } else if (option == "--full-passes") {
            options.fullPasses = true;
        } else if (option == "--frames" && hasValue) {
            options.frames = positiveNumber(argv[++i], "--frames");
        } else if (option == "--warmup" && hasValue) {
            options.warmup = std::max(0, std::atoi(argv[++i]));
        } else if (option == "--startup-runs" && hasValue) {
            options.startupRuns = positiveNumber(argv[++i], "--startup-runs");
        } else if (option == "--players" && hasValue) {
            options.players.clear();
            std::istringstream list(argv[++i]);
            for (std::string item; std::getline(list, item, ',');) {
                const int players = std::atoi(item.c_str());
                if (players < 1 || players > 4)
                    fail("--players takes counts from 1 to 4, not '" + item + "'");
                options.players.push_back(players);
            }
        } else if (option == "--window" && hasValue) {
            const std::string size = argv[++i];
            if (std::sscanf(size.c_str(), "%dx%d", &options.window.width, &options.window.height) != 2 ||
                options.window.width < 1 || options.window.height < 1)
                fail("--window takes a size such as 1920x1080, not '" + size + "'");
        } else if (option == "--game" && hasValue) {
            options.gamePlayers = positiveNumber(argv[++i], "--game");
        } else if (option == "--startup" && hasValue) {
            options.startupSince = std::atoll(argv[++i]);
        } else {
            fail("unknown option '" + option + "' (see the top of bench/frame/FrameBench.cpp)");
        }
    }
    return options;
}

// The path of a program next to this one (both are built into bench/).
std::string siblingProgram(const char* name) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// The window size as bench_floor takes it: width, then height.
std::string windowArguments(bench::WindowSize window) {
    return std::to_string(window.width) + " " + std::to_string(window.height);
}

// Runs a shell command and returns the lines it printed that start with `tag`,
// without the tag. A command that fails ends the benchmark.
std::vector<std::string> taggedLines(const std::string& command, const std::string& tag) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        fail("could not start " + command);
    std::vector<std::string> lines;
    std::string line;
    for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        if (line.compare(0, tag.size(), tag) == 0)
            lines.push_back(line.substr(tag.size()));
        line.clear();
    }
    const int status = pclose(pipe);
    if (status != 0)
        fail(command + " failed (exit status " + std::to_string(status) + ")");
    return lines;
}

// ---- the game, in a child process ------------------------------------------

// Starts the engine with the race for `players`; ends the process if it cannot.
void startGame(Brisvane::HBGameManager& game, int players, bench::WindowSize window) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Every series sets the views' scale itself; a scale pinned from the
    // environment would also pin the governor, so init must not see one.
    unsetenv(renderScaleVariable);
    Brisvane::gameManager = &game;
    const std::string width = std::to_string(window.width);
    const std::string height = std::to_string(window.height);
    const std::string playerCount = std::to_string(players);
    const char* engineArgs[] = {"hollowbrake", width.c_str(), height.c_str(), "60", "0", playerCount.c_str()};
    if (Brisvane::init(6, engineArgs) != 0) {
        Brisvane::deinit();
        fail("the engine did not start (is there a display? is the working directory build/ with resources/?)");
    }
}

// One frame as the game loop draws it, with the GL work finished; returns milliseconds.
double gameFrame() {
    Brisvane::resetFrameTimings();
    const std::int64_t start = bench::monotonicNanoseconds();
    Brisvane::runFrame(1.0 / 60.0);
    {
        Brisvane::PassTimer timer(Brisvane::FramePass::Swap);
        glfwSwapBuffers(Brisvane::window);
    }
    glFinish();
    const double milliseconds = bench::millisecondsSince(start);
    glfwPollEvents();
    return milliseconds;
}

// One game frame at `scale` (or `governed`); returns milliseconds. A governed
// frame is drawn at the governor's scale and its time goes back to the
// governor, as in the game's loop.
double gameFrameAt(float scale) {
    const bool byGovernor = scale == governed;
    Brisvane::cameraManager.setRenderScale(byGovernor ? Brisvane::renderScaleGovernor.scale() : scale);
    const double milliseconds = gameFrame();
    if (byGovernor)
        Brisvane::renderScaleGovernor.recordFrame(milliseconds / 1000.0);
    return milliseconds;
}

// Governed frames until the governor's scale has held for
// steadyGovernorSeconds of them, or longestGovernorSettleSeconds have passed;
// returns the seconds of frames it took.
double settleGovernor() {
    double seconds = 0.0;
    double steadySeconds = 0.0;
    float scale = Brisvane::renderScaleGovernor.scale();
    while (seconds < longestGovernorSettleSeconds && steadySeconds < steadyGovernorSeconds) {
        const double frameSeconds = gameFrameAt(governed) / 1000.0;
        seconds += frameSeconds;
        steadySeconds += frameSeconds;
        if (Brisvane::renderScaleGovernor.scale() != scale) {
            scale = Brisvane::renderScaleGovernor.scale();
            steadySeconds = 0.0;
        }
    }
    return seconds;
}

struct Series {
    std::vector<double> milliseconds;
    std::vector<float> scales;     // the scale each frame was drawn at
    Brisvane::FrameTimings summed; // pass times added up over the frames
    int vertices = 0;              // of the last frame
};

// Times `frames` frames for each of `scales` (see gameFrameAt), one frame of
// each in turn, so that a change in the machine's load touches every series
// alike and all of them see the same stretch of the race.
std::vector<Series> timeAlternately(const std::vector<float>& scales, int frames, bool passTiming) {
    Brisvane::frameRenderState.passTiming = passTiming;
    std::vector<Series> series(scales.size());
    for (int i = 0; i < frames; ++i) {
        for (size_t s = 0; s < scales.size(); ++s) {
            series[s].milliseconds.push_back(gameFrameAt(scales[s]));
            series[s].scales.push_back(Brisvane::cameraManager.getRenderScale());
            const Brisvane::FrameTimings& frame = Brisvane::frameTimings;
            for (int p = 0; p < Brisvane::framePassCount; ++p)
                series[s].summed.passMilliseconds[p] += frame.passMilliseconds[p];
            for (int v = 0; v < Brisvane::maxTimedViews; ++v)
                series[s].summed.opaqueMillisecondsByView[v] += frame.opaqueMillisecondsByView[v];
            series[s].vertices = Brisvane::renderedVertices;
        }
    }
    Brisvane::frameRenderState.passTiming = false;
    return series;
}

// Sets up one moment of the race (the start needs nothing: it is where the
// game begins). Mid-course the sheep stand half-way along the route, spaced
// along it and alternately left and right of its centre.
void stage(Moment moment, Brisvane::HBGameManager& game, const Brisvane::CourseRoute& route) {
    if (moment == Moment::Start)
        return;
    staging::placeRacersOnRoute(game, route, midCourseShare, sheepSpacing);
    if (moment == Moment::AfterFinish) {
        const glm::vec3 finish = game.finishFlag()->getPosition();
        const Brisvane::CourseRoute::Sample& gate = staging::sampleAt(route, route.placeOf(finish.x, finish.z).distance);
        staging::placeRacer(*game.racers()[0], finish + glm::vec3(0.0f, 1.0f, 0.0f), gate.tangent);
    }
}

std::string number(double value, int decimals = 1) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A scale of the ladder as it is written there: 1, 0.84, 0.5, 0.25.
std::string scaleText(float scale) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(scale));
    return text;
}

// The scale most frames were drawn at, followed by the range when the scale
// moved, e.g. "0.6 (0.5–0.71)".
std::string scaleSummary(const std::vector<float>& scales) {
    std::map<float, int> frames;
    for (float scale : scales)
        ++frames[scale];
    if (frames.empty())
        return "–";
    auto most = frames.begin();
    for (auto at = frames.begin(); at != frames.end(); ++at)
        if (at->second > most->second)
            most = at;
    if (frames.size() == 1)
        return scaleText(most->first);
    return scaleText(most->first) + " (" + scaleText(frames.begin()->first) + "–" +
           scaleText(frames.rbegin()->first) + ")";
}

// One "@passes" markdown row: the fenced frames' median and the average
// milliseconds of each pass and of each view's opaque meshes.
void printPassRow(int players, Moment moment, float scale, const Series& timed) {
    const double frames = static_cast<double>(timed.milliseconds.size());
    std::string row = "| " + std::to_string(players) + " | " + momentName(moment) + " | " + scaleText(scale) +
                      " | " + number(bench::summarise(timed.milliseconds).median) + " |";
    for (double ms : timed.summed.passMilliseconds)
        row += " " + number(ms / frames) + " |";
    for (int v = 0; v < Brisvane::maxTimedViews; ++v)
        row += " " + (v < players ? number(timed.summed.opaqueMillisecondsByView[v] / frames) : "–") + " |";
    std::printf("@passes %s\n", row.c_str());
}

// Measures the three moments for `players` and prints one "@row" (and, with
// pass timing, two "@passes") markdown rows per moment.
int measureGame(const Options& options) {
    const int players = options.gamePlayers;
    Brisvane::HBGameManager game;
    startGame(game, players, options.window);
    if (Brisvane::renderScaleGovernor.pinned())
        fail("the render-scale governor was pinned at start-up; the governed series needs it free");
    if (options.fullPasses)
        Brisvane::frameRenderState.shortcuts = Brisvane::RenderShortcuts::none();
    std::printf("@gl %s, %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    // The floor's window gets as many samples per pixel as the game's got.
    GLint samples = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_SAMPLES, &samples);
    std::printf("@samples %d\n", samples);
    const Brisvane::CourseRoute& route = Brisvane::raceRoute();
    const std::string floorCommand = quoted(siblingProgram("bench_floor")) + " " + std::to_string(players) + " " +
                                     std::to_string(options.frames) + " " + std::to_string(options.warmup) + " " +
                                     std::to_string(samples) + " " + windowArguments(options.window);
    // The governor's floor: where it goes when even that is too slow.
    const float lowestScale = Brisvane::renderScaleGovernor.lowest();
    const std::vector<float> scales = {1.0f, governed, lowestScale};

    for (Moment moment : moments) {
        stage(moment, game, route);
        // The game's loop runs the governor all the time, also while the
        // cameras settle.
        for (int i = 0; i < (moment == Moment::Start ? 0 : settleFrames); ++i)
            gameFrameAt(governed);
        const double settleSeconds = settleGovernor();
        std::fprintf(stderr, "bench_frame: %d player(s), %s: the governor is at %s after %.1f s of frames\n",
                     players, momentName(moment), scaleText(Brisvane::renderScaleGovernor.scale()).c_str(),
                     settleSeconds);
        timeAlternately(scales, options.warmup, false);
        if (moment == Moment::AfterFinish && game.places()[0] != 1)
            fail("player 1's sheep was put into the finish area but the game did not rank it");
        const std::vector<Series> timed = timeAlternately(scales, options.frames, false);
        const Series& full = timed[0];
        const Series& governedSeries = timed[1];
        const Series& lowest = timed[2];
        const bench::SeriesStats fullStats = bench::summarise(full.milliseconds);
        const bench::SeriesStats governedStats = bench::summarise(governedSeries.milliseconds);
        const bench::SeriesStats lowestStats = bench::summarise(lowest.milliseconds);

        // The floor runs while the game waits between its frames, in its own window.
        const std::vector<std::string> floorLines = taggedLines(floorCommand, "@floor ");
        bench::SeriesStats floorStats;
        if (floorLines.empty() ||
            std::sscanf(floorLines.back().c_str(), "%lf %lf", &floorStats.median, &floorStats.p90) != 2)
            fail(floorCommand + " printed no \"@floor <median> <p90>\" line");

        std::printf("@row | %d | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %d |\n", players,
                    momentName(moment), number(fullStats.median).c_str(), number(fullStats.p90).c_str(),
                    scaleSummary(governedSeries.scales).c_str(), number(governedStats.median).c_str(),
                    number(governedStats.p90).c_str(), scaleText(lowestScale).c_str(),
                    number(lowestStats.median).c_str(), number(lowestStats.p90).c_str(),
                    number(floorStats.median).c_str(), number(floorStats.p90).c_str(),
                    number(fullStats.median / floorStats.median, 2).c_str(), full.vertices);

        if (options.passes) {
            const std::vector<Series> fenced = timeAlternately({1.0f, lowestScale}, options.frames, true);
            printPassRow(players, moment, 1.0f, fenced[0]);
            printPassRow(players, moment, lowestScale, fenced[1]);
        }
        std::fflush(stdout);
    }
    Brisvane::deinit();
    return 0;
}

// Starts the game for one player and prints the time from `since` to the end
// of its first frame.
int measureStartup(std::int64_t since, bench::WindowSize window) {
    Brisvane::HBGameManager game;
    startGame(game, 1, window);
    gameFrame();
    Brisvane::traceStartup("first frame drawn");
    std::printf("@startup %.1f\n", bench::millisecondsSince(since));
    std::fflush(stdout);
    Brisvane::deinit();
    return 0;
}

// ---- the driver ------------------------------------------------------------

std::string cpuModel() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);)
        if (line.compare(0, 10, "model name") == 0)
            return line.substr(line.find(':') + 2);
    return "unknown CPU";
}

std::string today() {
    const std::time_t now = std::time(nullptr);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M %Z", std::localtime(&now));
    return text;
}

// Runs one start-up of `command` followed by the clock reading to count from
// and `arguments`, and returns its milliseconds.
double startupMilliseconds(const std::string& command, const std::string& arguments = "") {
    const std::string timed = command + " " + std::to_string(bench::monotonicNanoseconds()) + arguments;
    const std::vector<std::string> lines = taggedLines(timed, "@startup ");
    if (lines.empty())
        fail(timed + " printed no \"@startup <ms>\" line");
    return std::atof(lines.back().c_str());
}

std::string joined(const std::vector<double>& values) {
    std::string text;
    for (double value : values)
        text += (text.empty() ? "" : ", ") + number(value);
    return text;
}

int drive(const Options& options) {
    if (const char* pinned = std::getenv(renderScaleVariable))
        std::fprintf(stderr, "bench_frame: %s=%s is ignored; every series sets its own render scale\n",
                     renderScaleVariable, pinned);
    const std::string self = quoted(siblingProgram("bench_frame"));
    const std::string windowOption =
        " --window " + std::to_string(options.window.width) + "x" + std::to_string(options.window.height);
    const std::string shared =
        " --frames " + std::to_string(options.frames) + " --warmup " + std::to_string(options.warmup) + windowOption +
        (options.fullPasses ? " --full-passes" : "");
    std::vector<std::string> rows, passRows;
    std::string renderer = "unknown";
    std::string samples = "0";
    for (int players : options.players) {
        std::fprintf(stderr, "bench_frame: measuring %d player(s)\n", players);
        const std::string command =
            self + " --game " + std::to_string(players) + shared + (options.passes ? " --passes" : "");
        for (const std::string& line : taggedLines(command, "@")) {
            if (line.compare(0, 3, "gl ") == 0)
                renderer = line.substr(3);
            else if (line.compare(0, 8, "samples ") == 0)
                samples = line.substr(8);
            else if (line.compare(0, 4, "row ") == 0)
                rows.push_back(line.substr(4));
            else if (line.compare(0, 7, "passes ") == 0)
                passRows.push_back(line.substr(7));
        }
    }

    std::fprintf(stderr, "bench_frame: measuring start-up\n");
    std::vector<double> gameStartups, bareStartups;
    for (int run = 0; run < options.startupRuns; ++run) {
        gameStartups.push_back(startupMilliseconds(self + windowOption + " --startup"));
        bareStartups.push_back(startupMilliseconds(quoted(siblingProgram("bench_floor")) + " --startup",
                                                   " " + samples + " " + windowArguments(options.window)));
    }
    const double gameStartup = bench::quantile(gameStartups, 0.5);
    const double bareStartup = bench::quantile(bareStartups, 0.5);

    std::printf("Measured %s on %s (%u cores), %s.\n", today().c_str(), cpuModel().c_str(),
                std::thread::hardware_concurrency(), renderer.c_str());
    std::printf("Window %d × %d, %s samples per pixel; per series %d warm-up and %d timed frames of 1/60 s, "
                "the series' frames alternating; before them the governor settles for up to %g s of frames%s.\n\n",
                options.window.width, options.window.height, samples.c_str(), options.warmup, options.frames,
                longestGovernorSettleSeconds, options.fullPasses ? "; every pass drawn in full (--full-passes)" : "");
    std::printf("| players | moment | s=1 median ms | s=1 p90 ms | governed s | governed median ms | governed p90 ms "
                "| lowest s | lowest-s median ms | lowest-s p90 ms | floor median ms | floor p90 ms | s=1 ÷ floor "
                "| vertices |\n|---:|---|---:|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const std::string& row : rows)
        std::printf("%s\n", row.c_str());

    std::printf("\nStart-up to the first drawn frame, median of %d:\n\n", options.startupRuns);
    std::printf("| | median ms | runs ms |\n|---|---:|---|\n");
    std::printf("| game, 1 player | %s | %s |\n", number(gameStartup).c_str(), joined(gameStartups).c_str());
    std::printf("| bare window | %s | %s |\n", number(bareStartup).c_str(), joined(bareStartups).c_str());
    std::printf("| game ÷ bare | %s | |\n", number(gameStartup / bareStartup, 1).c_str());

    if (options.passes) {
        std::printf("\nAverage milliseconds per pass (glFinish-fenced series, at s = 1 and at the lowest scale):\n\n"
                    "| players | moment | scale | fenced frame median |");
        std::string rule = "|---:|---|---:|---:|";
        for (int p = 0; p < Brisvane::framePassCount; ++p) {
            std::printf(" %s |", Brisvane::framePassName(static_cast<Brisvane::FramePass>(p)));
            rule += "---:|";
        }
        for (int v = 0; v < Brisvane::maxTimedViews; ++v) {
            std::printf(" opaque view %d |", v + 1);
            rule += "---:|";
        }
        std::printf("\n%s\n", rule.c_str());
        for (const std::string& row : passRows)
            std::printf("%s\n", row.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    if (options.gamePlayers > 0)
        return measureGame(options);
    if (options.startupSince >= 0)
        return measureStartup(options.startupSince, options.window);
    return drive(options);
}
