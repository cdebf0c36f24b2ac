// Whole-frame measurement of the real game at 1024 x 768, for 1 to 4 players,
// at three moments of a race:
//   start        right after start-up, the sheep on their start places;
//   mid-course   every sheep half-way along the route, a little apart, its
//                follower camera settled behind it;
//   after finish player 1's sheep in the finish area and ranked (its place
//                image covers its view), the others mid-course.
// A frame is runFrame(1/60 s) + buffer swap + glFinish; the fixed time step
// makes the scene do the same work on any machine. After each series of game
// frames the floor program (bench_floor: only the passes no frame can avoid)
// is measured for the same players, so both see the same machine load.
// Finally the start-up time to the first drawn frame is compared with that of
// a bare window.
//
//   cd build && xvfb-run -a -s "-screen 0 1280x1024x24" ./bench/bench_frame [options]
//     --frames N     timed frames per series (30)
//     --warmup N     untimed frames before each series (5)
//     --players L    player counts to measure, comma separated (1,2,3,4)
//     --passes       also time every pass (glFinish-fenced, in a second series)
//     --full-passes  the game draws every pass in full (every render shortcut off)
//     --startup-runs N  start-ups of each kind; the median is printed (3)
// The tables go to stdout as markdown, progress to stderr.
//
// The engine starts once per process, so the driver runs this program again for
// each player count (--game P) and for each start-up (--startup NS), and reads
// their "@"-tagged lines.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <btBulletDynamicsCommon.h>

#include "BenchSupport.h"
#include "CourseRoute.h"
#include "Engine.h"
#include "Flag.h"
#include "FollowerCamera.h"
#include "FrameProfiler.h"
#include "HBGameManager.h"
#include "RenderPasses.h"
#include "Sheep.h"

namespace {

struct Options {
    int frames = 30;
    int warmup = 5;
    std::vector<int> players{1, 2, 3, 4};
    bool passes = false;
    bool fullPasses = false;         // every render shortcut off
    int startupRuns = 3;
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
void startGame(Brisvane::HBGameManager& game, int players) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Brisvane::gameManager = &game;
    const std::string width = std::to_string(bench::windowWidth);
    const std::string height = std::to_string(bench::windowHeight);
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

void play(int frames) {
    for (int i = 0; i < frames; ++i)
        gameFrame();
}

struct Series {
    std::vector<double> milliseconds;
    Brisvane::FrameTimings summed; // pass times added up over the frames
    int vertices = 0;              // of the last frame
};

Series timeGame(int frames, bool passTiming) {
    Brisvane::passTimingEnabled = passTiming;
    Series series;
    for (int i = 0; i < frames; ++i) {
        series.milliseconds.push_back(gameFrame());
        const Brisvane::FrameTimings& frame = Brisvane::frameTimings;
        for (int p = 0; p < Brisvane::framePassCount; ++p)
            series.summed.passMilliseconds[p] += frame.passMilliseconds[p];
        for (int v = 0; v < Brisvane::maxTimedViews; ++v)
            series.summed.opaqueMillisecondsByView[v] += frame.opaqueMillisecondsByView[v];
        series.vertices = Brisvane::renderedVertices;
    }
    Brisvane::passTimingEnabled = false;
    return series;
}

// Moves a sheep to `position` at rest, keeping its orientation. The motion
// state is written too, so the drawn sheep is there before the next step.
void teleport(Brisvane::Sheep& sheep, const glm::vec3& position) {
    btTransform transform = sheep.body->getWorldTransform();
    transform.setOrigin(btVector3(position.x, position.y, position.z));
    sheep.body->setWorldTransform(transform);
    sheep.body->setInterpolationWorldTransform(transform);
    sheep.body->getMotionState()->setWorldTransform(transform);
    sheep.body->setLinearVelocity(btVector3(0, 0, 0));
    sheep.body->setAngularVelocity(btVector3(0, 0, 0));
    sheep.body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    sheep.body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    sheep.body->clearForces();
    sheep.body->activate(true);
}

// The sample of the route's centre line at `distance` along it (its end if beyond).
const assetgen::CourseRoute::Sample& sampleAt(const assetgen::CourseRoute& route, float distance) {
    const auto& samples = route.samples();
    auto sample = samples.begin();
    while (sample + 1 != samples.end() && sample->distance < distance)
        ++sample;
    return *sample;
}

// Teleports a sheep and puts its camera straight behind it, looking down the
// route's direction `ahead` there: a follower keeps the line along which it
// came, so one left at the start would settle looking across the course.
void placeRacer(Brisvane::Sheep& sheep, const glm::vec3& position, const glm::vec2& ahead) {
    teleport(sheep, position);
    glm::mat4 facing(1.0f);
    facing[2] = glm::vec4(ahead.x, 0.0f, ahead.y, 0.0f);
    sheep.followCamera->position = Brisvane::followerStartPosition(facing, position);
}

// Sets up one moment of the race (the start needs nothing: it is where the
// game begins). Mid-course the sheep stand half-way along the route, spaced
// along it and alternately left and right of its centre.
void stage(Moment moment, Brisvane::HBGameManager& game, const assetgen::CourseRoute& route) {
    if (moment == Moment::Start)
        return;
    for (size_t player = 0; player < game.racers.size(); ++player) {
        const float along = midCourseShare * route.length() + sheepSpacing * static_cast<float>(player);
        const assetgen::CourseRoute::Sample& sample = sampleAt(route, along);
        const glm::vec2 at = sample.position + sample.inward * (static_cast<float>(player % 2) * 1.5f - 0.75f);
        placeRacer(*game.racers[player], glm::vec3(at.x, sample.floor + 1.0f, at.y), sample.tangent);
    }
    if (moment == Moment::AfterFinish) {
        const glm::vec3 finish = game.finishFlag->getPosition();
        const assetgen::CourseRoute::Sample& gate = sampleAt(route, route.placeOf(finish.x, finish.z).distance);
        placeRacer(*game.racers[0], finish + glm::vec3(0.0f, 1.0f, 0.0f), gate.tangent);
    }
}

std::string number(double value, int decimals = 1) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Measures the three moments for `players` and prints one "@row" (and, with
// pass timing, one "@passes") markdown row per moment.
int measureGame(const Options& options) {
    const int players = options.gamePlayers;
    Brisvane::HBGameManager game;
    startGame(game, players);
    if (options.fullPasses)
        Brisvane::renderShortcuts = Brisvane::RenderShortcuts::none();
    std::printf("@gl %s, %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    // The floor's window gets as many samples per pixel as the game's got.
    GLint samples = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetIntegerv(GL_SAMPLES, &samples);
    std::printf("@samples %d\n", samples);
    const assetgen::CourseRoute route;
    const std::string floorCommand = quoted(siblingProgram("bench_floor")) + " " + std::to_string(players) + " " +
                                     std::to_string(options.frames) + " " + std::to_string(options.warmup) + " " +
                                     std::to_string(samples);

    for (Moment moment : moments) {
        stage(moment, game, route);
        play((moment == Moment::Start ? 0 : settleFrames) + options.warmup);
        if (moment == Moment::AfterFinish && game.places[0] != 1)
            fail("player 1's sheep was put into the finish area but the game did not rank it");
        const Series series = timeGame(options.frames, false);
        const bench::SeriesStats gameStats = bench::summarise(series.milliseconds);

        // The floor runs while the game waits between its frames, in its own window.
        const std::vector<std::string> floorLines = taggedLines(floorCommand, "@floor ");
        bench::SeriesStats floorStats;
        if (floorLines.empty() ||
            std::sscanf(floorLines.back().c_str(), "%lf %lf", &floorStats.median, &floorStats.p90) != 2)
            fail(floorCommand + " printed no \"@floor <median> <p90>\" line");

        std::printf("@row | %d | %s | %s | %s | %s | %s | %s | %d |\n", players, momentName(moment),
                    number(gameStats.median).c_str(), number(gameStats.p90).c_str(),
                    number(floorStats.median).c_str(), number(floorStats.p90).c_str(),
                    number(gameStats.median / floorStats.median, 2).c_str(), series.vertices);

        if (options.passes) {
            const Series timed = timeGame(options.frames, true);
            const double frames = options.frames;
            std::string row = "| " + std::to_string(players) + " | " + momentName(moment) + " | " +
                              number(bench::summarise(timed.milliseconds).median) + " |";
            for (double ms : timed.summed.passMilliseconds)
                row += " " + number(ms / frames) + " |";
            for (int v = 0; v < Brisvane::maxTimedViews; ++v)
                row += " " + (v < players ? number(timed.summed.opaqueMillisecondsByView[v] / frames) : "–") + " |";
            std::printf("@passes %s\n", row.c_str());
        }
        std::fflush(stdout);
    }
    Brisvane::deinit();
    return 0;
}

// Starts the game for one player and prints the time from `since` to the end
// of its first frame.
int measureStartup(std::int64_t since) {
    Brisvane::HBGameManager game;
    startGame(game, 1);
    gameFrame();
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
    const std::string self = quoted(siblingProgram("bench_frame"));
    const std::string shared =
        " --frames " + std::to_string(options.frames) + " --warmup " + std::to_string(options.warmup) +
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
        gameStartups.push_back(startupMilliseconds(self + " --startup"));
        bareStartups.push_back(startupMilliseconds(quoted(siblingProgram("bench_floor")) + " --startup", " " + samples));
    }
    const double gameStartup = bench::quantile(gameStartups, 0.5);
    const double bareStartup = bench::quantile(bareStartups, 0.5);

    std::printf("Measured %s on %s (%u cores), %s.\n", today().c_str(), cpuModel().c_str(),
                std::thread::hardware_concurrency(), renderer.c_str());
    std::printf("Window %d × %d, %s samples per pixel; per series %d warm-up and %d timed frames of 1/60 s%s.\n\n",
                bench::windowWidth, bench::windowHeight, samples.c_str(), options.warmup, options.frames,
                options.fullPasses ? "; every pass drawn in full (--full-passes)" : "");
    std::printf("| players | moment | game median ms | game p90 ms | floor median ms | floor p90 ms | game ÷ floor "
                "| vertices |\n|---:|---|---:|---:|---:|---:|---:|---:|\n");
    for (const std::string& row : rows)
        std::printf("%s\n", row.c_str());

    std::printf("\nStart-up to the first drawn frame, median of %d:\n\n", options.startupRuns);
    std::printf("| | median ms | runs ms |\n|---|---:|---|\n");
    std::printf("| game, 1 player | %s | %s |\n", number(gameStartup).c_str(), joined(gameStartups).c_str());
    std::printf("| bare window | %s | %s |\n", number(bareStartup).c_str(), joined(bareStartups).c_str());
    std::printf("| game ÷ bare | %s | |\n", number(gameStartup / bareStartup, 1).c_str());

    if (options.passes) {
        std::printf("\nAverage milliseconds per pass (glFinish-fenced series):\n\n| players | moment | fenced frame "
                    "median |");
        std::string rule = "|---:|---|---:|";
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
        return measureStartup(options.startupSince);
    return drive(options);
}
