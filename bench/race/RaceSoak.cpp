// A long race of the real game: four sheep driven by their players' keys (a
// route-following driver on each) for several minutes of wall-clock time, the
// frames timed as the game's own loop times them. Reports the resident memory
// after the first minute and at the end, and the heap allocations per frame
// in the steady state, counted by a replaced operator new.
//
//   cd build && xvfb-run -a -s "-screen 0 1280x1024x24" ./bench/bench_race_soak [--minutes 5] [--players 4]
//                                                            [--width 320] [--height 240]
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <GLFW/glfw3.h>

#include "DrivingLine.h"
#include "Engine.h"
#include "HBGameManager.h"
#include "RealGame.h"
#include "RouteDriver.h"
#include "ScriptedInput.h"
#include "Sheep.h"
#include "TestSupport.h"

namespace {

// Atomic because any thread in the process may allocate; relaxed order is enough, since only the
// total is read and no other data depends on it.
std::atomic<long> allocations{0};

// The first match wins. The loop stops one short of the end so that argv[i + 1] is a real
// argument: a name given last, without a value, yields the fallback.
int option(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return std::atoi(argv[i + 1]);
    return fallback;
}

} // namespace

// Replaces the global operator new for the whole program. The default array form forwards here, so
// arrays count too, while direct malloc calls do not.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for exhausted memory here, so an empty request
    // asks for one byte.
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}
// Has to match the malloc in operator new; the sized form below does the same.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

int main(int argc, char** argv) {
    const int minutes = option(argc, argv, "--minutes", 5);
    const int players = option(argc, argv, "--players", 4);
    const int width = option(argc, argv, "--width", 320);
    const int height = option(argc, argv, "--height", 240);

    Brisvane::HBGameManager game;
    if (testsupport::startRealGame(game, players, width, height) != 0) {
        std::fprintf(stderr, "The game did not start\n");
        testsupport::stopRealGame();
        return 1;
    }
    testsupport::ScriptedInput input;
    std::vector<testsupport::RouteDriver> drivers(players, testsupport::RouteDriver(testsupport::drivingLine()));

    const double start = glfwGetTime();
    double previous = start, lastReport = start;
    long frames = 0, steadyFrames = 0, steadyAllocations = 0, rssAfterMinute = -1;
    long windowFrames = 0, windowAllocations = 0; // since the last report
    double slowestSteadyFrame = 0.0;
    while (glfwGetTime() - start < minutes * 60.0) {
        const double now = glfwGetTime();
        const double dt = now - previous;
        previous = now;
        // The first minute is kept out of the steady figures, so that what is allocated while
        // warming up does not count.
        const bool steady = now - start >= 60.0;
        if (steady && rssAfterMinute < 0)
            rssAfterMinute = testsupport::residentKilobytes();

        // Read before the drivers run, so the difference covers driving, the frame, the buffer
        // swap and event polling, but not the report printed below.
        const long before = allocations.load();
        for (int i = 0; i < players; ++i) {
            const testsupport::DriverKeys keys =
                drivers[i].drive(*game.racers()[i], game.places()[i] > 0, static_cast<float>(dt));
            input.setPlayerKeys(i, keys.forward, keys.side);
        }
        Brisvane::runFrame(dt);
        glfwSwapBuffers(Brisvane::window);
        glfwPollEvents();
        ++frames;
        ++windowFrames;
        windowAllocations += allocations.load() - before;
        if (steady) {
            steadyAllocations += allocations.load() - before;
            ++steadyFrames;
            // dt spans the previous pass of the loop, so a report printed in that pass is part of
            // the time.
            slowestSteadyFrame = std::max(slowestSteadyFrame, dt);
        }
        if (now - lastReport >= 30.0) {
            lastReport = now;
            std::printf("%5.0f s: %ld frames, %d of %d finished, resident %ld kB, %ld allocations in the last %ld "
                        "frames\n",
                        now - start, frames, game.finishedCount(), players, testsupport::residentKilobytes(),
                        windowAllocations, windowFrames);
            // Cleared only after printing, so each report covers just the frames since the one
            // before.
            windowFrames = windowAllocations = 0;
            std::fflush(stdout);
        }
    }
    // Measured while the game is still up; after stopRealGame the figure would no longer show what
    // the race holds.
    const long rssAtEnd = testsupport::residentKilobytes();
    const double seconds = glfwGetTime() - start;
    testsupport::stopRealGame();

    std::printf("\n%d players at %d x %d for %.0f s: %ld frames (%.1f ms a frame)\n", players, width, height, seconds,
                frames, seconds * 1000.0 / frames);
    // Growth is relative to the first reading: 200000 kB rising to 201000 kB prints as +0.50 %.
    std::printf("resident memory after the first minute: %ld kB, at the end: %ld kB (%+.2f %%)\n", rssAfterMinute,
                rssAtEnd, 100.0 * (rssAtEnd - rssAfterMinute) / rssAfterMinute);
    // The average falls back to 0 when no steady frame was counted, which avoids dividing by zero.
    std::printf("after the first minute: %ld heap allocations in %ld frames (%.3f a frame); slowest frame %.0f ms\n",
                steadyAllocations, steadyFrames, steadyFrames ? double(steadyAllocations) / steadyFrames : 0.0,
                slowestSteadyFrame * 1000.0);
    return 0;
}
