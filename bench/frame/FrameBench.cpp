// Whole-frame measurement of the real game: starts the engine with the race,
// runs a fixed number of frames through the main loop's frame function and
// prints the time per frame and the vertices drawn.
//
//   cd build && xvfb-run -a -s "-screen 0 1280x1024x24" ./bench/bench_frame [players] [frames] [width height]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <GLFW/glfw3.h>
#include <GL/gl.h>

#include "Engine.h"
#include "FrameProfiler.h"
#include "HBGameManager.h"

int main(int argc, char** argv) {
    const std::string players = argc > 1 ? argv[1] : "1";
    const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
    const std::string width = argc > 4 ? argv[3] : "1024";
    const std::string height = argc > 4 ? argv[4] : "768";
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    Brisvane::HBGameManager game;
    Brisvane::gameManager = &game;
    const std::string program = "hollowbrake";
    const char* engineArgs[] = {program.c_str(), width.c_str(), height.c_str(), "60", "0", players.c_str()};
    if (Brisvane::init(6, engineArgs) != 0) {
        Brisvane::deinit();
        std::fprintf(stderr, "bench_frame: the engine did not start (is there a display?)\n");
        return 1;
    }

    // Every frame is simulated as if it took 1/60 s, so the scene does the same
    // work whatever the machine's speed; glFinish makes the timing include the GPU.
    std::vector<double> milliseconds;
    int vertices = 0;
    Brisvane::passTimingEnabled = std::getenv("HB_PASSES") != nullptr;
    Brisvane::FrameTimings summed{};
    for (int i = 0; i < frames; ++i) {
        Brisvane::resetFrameTimings();
        const auto start = std::chrono::steady_clock::now();
        Brisvane::runFrame(1.0 / 60.0);
        {
            Brisvane::PassTimer timer(Brisvane::FramePass::Swap);
            glfwSwapBuffers(Brisvane::window);
        }
        glFinish();
        for (int p = 0; p < Brisvane::framePassCount; ++p)
            summed.passMilliseconds[p] += Brisvane::frameTimings.passMilliseconds[p];
        const auto end = std::chrono::steady_clock::now();
        milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        vertices = Brisvane::renderedVertices;
        glfwPollEvents();
    }
    Brisvane::deinit();
    if (Brisvane::passTimingEnabled)
        for (int p = 0; p < Brisvane::framePassCount; ++p)
            std::printf("  %-18s %7.2f ms\n", Brisvane::framePassName(static_cast<Brisvane::FramePass>(p)),
                        summed.passMilliseconds[p] / frames);

    std::vector<double> sorted = milliseconds;
    std::sort(sorted.begin(), sorted.end());
    double total = 0.0;
    for (double ms : milliseconds)
        total += ms;
    std::printf("players %s, %sx%s, %d frames: mean %.1f ms, median %.1f ms, worst %.1f ms, %d vertices/frame\n",
                players.c_str(), width.c_str(), height.c_str(), frames, total / frames, sorted[sorted.size() / 2],
                sorted.back(), vertices);
    return 0;
}
