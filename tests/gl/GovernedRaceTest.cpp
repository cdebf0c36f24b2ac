// Four players race in the game's own loop: every turn takes the time it
// takes on this machine, the render-scale governor picks the views' scale
// from those frame times, and route drivers press the players' keys before
// each turn. Drawing four views at full scale is far too slow for a software
// renderer, but after the first second every frame must be short enough to
// be simulated (runFrame skips the physics of frames of 0.25 s or more).
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <btBulletDynamicsCommon.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include "CameraManager.h"
#include "DrivingLine.h"
#include "Engine.h"
#include "FollowerCamera.h"
#include "HBGameManager.h"
#include "Pixels.h"
#include "RealGame.h"
#include "RouteDriver.h"
#include "ScriptedInput.h"
#include "Sheep.h"
#include "TestSupport.h"

namespace {

constexpr int windowWidth = 1024;
constexpr int windowHeight = 768;
constexpr int players = 4;
constexpr double raceLimitSeconds = 240.0;  // of wall-clock race; the sheep need far less
constexpr double settlingSeconds = 1.0;     // the governor's time to find its scale
constexpr double unsimulatedFrame = 0.25;   // runFrame does not simulate a frame this long
// With a software renderer all of a frame's work is processor time, spread
// over one or more threads, so a frame alone on the machine takes at most its
// processor time. A long frame whose processor time stayed under the limit
// was held up by the machine (another program had the processors), not by
// the game's work; up to this share of the frames may be held up so.
constexpr double allowedStalledShare = 0.01;

// One drawn frame: when it started (seconds since the first drawn frame), how
// long it took until the next one started, the scale it was drawn at and the
// processor time the process spent on it.
struct Frame {
    double start = 0.0;
    double seconds = 0.0;
    float scale = 1.0f;
    double processorSeconds = 0.0;
};

// A player's route driver with a way back to the track. The driver's own
// detours get a sheep past a bale or another sheep, but not out of the pocket
// between the driving line's hairpin round a fallen trunk (about 496 along the
// line) and the trunk itself: from there the point it aims at lies beyond the
// trunk. A sheep pushed in there by the others at frame lengths of a few
// hundredths of a second stays; so a driver that has made no headway for
// longer than its detours take steers back to where it left the line, as a
// player would, and follows the line again from there.
class Racer {
public:
    explicit Racer(const std::vector<glm::vec2>& line) : driver(line) {}

    testsupport::DriverKeys drive(Brisvane::Sheep& sheep, bool finished, float dt) {
        constexpr float giveUpAfter = 8.0f; // seconds; the driver's detours take 3 + 2.5 s a side
        constexpr float backOnLine = 1.5f;
        if (!finished && !returning) {
            if (driver.progress() > bestProgress + 0.5f) {
                bestProgress = driver.progress();
                stuckSeconds = 0.0f;
            } else if ((stuckSeconds += dt) > giveUpAfter) {
                returning = true;
            }
        }
        if (!finished && returning) {
            const glm::vec2 back = driver.pointAt(bestProgress);
            const glm::vec3 p = sheep.getPosition();
            const btVector3 v = sheep.body->getLinearVelocity();
            if (glm::length(back - glm::vec2(p.x, p.z)) > backOnLine)
                return testsupport::keysTowards(
                    {p.x, p.z}, {v.x(), v.z()}, back, driver.bendSpeed,
                    Brisvane::pushDirections(sheep.followCamera->getPosition(), sheep.getPosition()));
            returning = false;
            stuckSeconds = 0.0f;
            ++returns;
        }
        return driver.drive(sheep, finished, dt);
    }

    testsupport::RouteDriver driver;
    int returns = 0; // times the sheep went back to the line

private:
    float bestProgress = 0.0f;
    float stuckSeconds = 0.0f;
    bool returning = false;
};

double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double quantile(std::vector<double> values, double q) {
    if (values.empty())
        return 0.0;
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(q * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

// One line per second of race: the scale (lowest and highest drawn in that
// second), the frames begun in it, their median and longest time, and the
// processors the process kept busy meanwhile (2: both of two; far below 1: it
// waited for the machine).
void printTimeline(const std::vector<Frame>& frames) {
    size_t first = 0;
    while (first < frames.size()) {
        const int second = static_cast<int>(frames[first].start);
        size_t end = first;
        std::vector<double> ms;
        float lowest = 1.0f, highest = 0.0f;
        double wall = 0.0, processor = 0.0;
        for (; end < frames.size() && static_cast<int>(frames[end].start) == second; ++end) {
            ms.push_back(frames[end].seconds * 1000.0);
            lowest = std::min(lowest, frames[end].scale);
            highest = std::max(highest, frames[end].scale);
            wall += frames[end].seconds;
            processor += frames[end].processorSeconds;
        }
        std::printf("[ governed ] %4d s  scale %.2f-%.2f  %3zu frames  median %6.1f ms  max %6.1f ms  "
                    "processors %.2f\n",
                    second, lowest, highest, ms.size(), quantile(ms, 0.5), *std::max_element(ms.begin(), ms.end()),
                    processor / wall);
        first = end;
    }
}

// Median and 90th percentile of the frames after the settling second, and the
// time spent drawing at each scale.
void printSummary(const std::vector<Frame>& frames) {
    std::vector<double> ms;
    std::map<float, double> secondsAtScale;
    for (const Frame& frame : frames) {
        if (frame.start >= settlingSeconds)
            ms.push_back(frame.seconds * 1000.0);
        secondsAtScale[frame.scale] += frame.seconds;
    }
    const double longest = ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end());
    std::printf("[ governed ] %zu frames after the first second: median %.1f ms, p90 %.1f ms, max %.1f ms\n",
                ms.size(), quantile(ms, 0.5), quantile(ms, 0.9), longest);
    for (auto it = secondsAtScale.rbegin(); it != secondsAtScale.rend(); ++it)
        std::printf("[ governed ] scale %.2f: %.1f s\n", it->first, it->second);
}

TEST(GovernedRace, FourPlayersAreSimulatedEveryFrameAfterTheFirstSecond) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "frame times under AddressSanitizer are not the game's";
#endif
    // The governor chooses the scale, whatever the environment would pin.
    testsupport::ScopedEnvironmentVariable governed("HOLLOWBRAKE_RENDER_SCALE", nullptr);
    Brisvane::HBGameManager game;
    const bool started = testsupport::startRealGame(game, players, windowWidth, windowHeight) == 0;
    struct Stop {
        ~Stop() { testsupport::stopRealGame(); }
    } stop;
    ASSERT_TRUE(started);
    ASSERT_FALSE(Brisvane::renderScaleGovernor.pinned());

    testsupport::ScriptedInput input;
    std::vector<Racer> racers(players, Racer(testsupport::drivingLine()));
    // Room for every frame of the longest race at a few hundred frames a
    // second, so that keeping the times allocates nothing while racing.
    std::vector<Frame> frames;
    frames.reserve(static_cast<size_t>(raceLimitSeconds * 500.0));

    // As run does: the clock starts at GLFW's start, so the first turn's frame
    // time holds the loading, which the governor knows to ignore. A turn's
    // frame lasts from its start until the next turn starts; its scale is the
    // one it was drawn at, known once it has begun.
    double turnProcessor = processorSeconds();
    double previous = Brisvane::runLoopFrame(0.0);
    const double raceStart = previous;
    float scale = Brisvane::cameraManager.getRenderScale();
    while (game.finishedCount() < players && previous - raceStart < raceLimitSeconds &&
           frames.size() < frames.capacity()) {
        // The frame about to be simulated lasts from `previous` until now.
        const float dt = static_cast<float>(glfwGetTime() - previous);
        for (int i = 0; i < players; ++i) {
            const testsupport::DriverKeys keys = racers[static_cast<size_t>(i)].drive(
                *game.racers()[static_cast<size_t>(i)], game.places()[static_cast<size_t>(i)] > 0, dt);
            input.setPlayerKeys(i, keys.forward, keys.side);
        }
        const double processor = processorSeconds();
        const double now = Brisvane::runLoopFrame(previous);
        frames.push_back({previous - raceStart, now - previous, scale, processor - turnProcessor});
        previous = now;
        turnProcessor = processor;
        scale = Brisvane::cameraManager.getRenderScale();
    }

    printTimeline(frames);
    printSummary(frames);

    std::ostringstream standings;
    for (int i = 0; i < players; ++i) {
        const glm::vec3 p = game.racers()[static_cast<size_t>(i)]->getPosition();
        standings << "\n  player " << i + 1 << ": place " << game.places()[static_cast<size_t>(i)] << ", "
                  << racers[static_cast<size_t>(i)].driver.progress() << " of "
                  << racers[static_cast<size_t>(i)].driver.length() << " along the line, at (" << p.x << ", " << p.y
                  << ", " << p.z << "), back to the line " << racers[static_cast<size_t>(i)].returns << " times";
    }
    if (game.finishedCount() < players) {
        Brisvane::drawFrame(); // drawn, not simulated
        glFinish();
        testsupport::writePng(testsupport::screenshotFolder() + "/governed-race-unfinished.png",
                              testsupport::readWindow(windowWidth, windowHeight));
    }
    EXPECT_EQ(game.finishedCount(), players) << "in " << previous - raceStart << " s of race" << standings.str();

    std::ostringstream longFrames, stalls;
    int judged = 0, longCount = 0, stallCount = 0;
    for (const Frame& frame : frames) {
        if (frame.start < settlingSeconds)
            continue;
        ++judged;
        if (frame.seconds < unsimulatedFrame)
            continue;
        const bool stalled = frame.processorSeconds < unsimulatedFrame;
        ++(stalled ? stallCount : longCount);
        (stalled ? stalls : longFrames) << "\n  at " << frame.start << " s: " << frame.seconds * 1000.0
                                        << " ms at scale " << frame.scale << ", " << frame.processorSeconds * 1000.0
                                        << " ms of processor time";
    }
    std::printf("[ governed ] frames too long to be simulated after the first second: %d, and %d held up by the "
                "machine%s\n",
                longCount, stallCount, stalls.str().c_str());
    EXPECT_EQ(longCount, 0) << "frames after the first second too long to be simulated:" << longFrames.str();
    EXPECT_LE(stallCount, judged * allowedStalledShare)
        << "the machine held the game up too often to judge its frames:" << stalls.str();
}

} // namespace
