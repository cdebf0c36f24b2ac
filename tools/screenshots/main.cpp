// hbscreenshot <players> <share of the route> <picture.png>: starts the real
// game at 1024 x 768 with its views at full scale (or HOLLOWBRAKE_RENDER_SCALE), puts every sheep running
// down the route `share` of the way along (1 = the finish), plays 3/4 of a
// second of the race in fixed 1/60 s steps (the race clock too), so the
// picture is the same on any machine however fast it draws, and saves the
// window as a PNG. Run in build/
// under a display; scripts/screenshots makes the README's pictures with it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "AssetWriters.h"
#include "CourseRoute.h"
#include "Engine.h"
#include "HBGameManager.h"
#include "RaceStaging.h"

namespace {

constexpr int windowWidth = 1024;
constexpr int windowHeight = 768;
constexpr double frameSeconds = 1.0 / 60.0;
constexpr int raceFrames = 45;     // after the sheep are placed: dust rises, cameras close in
constexpr float runningSpeed = 7.0f;
constexpr float sheepSpacing = 2.5f;

// The race clock of the picture: it runs in the frames' fixed steps, so the
// display shows the same time on any machine.
double raceSeconds = 12.0;

void playFrame() {
    raceSeconds += frameSeconds;
    glfwSetTime(raceSeconds);
    Brisvane::runFrame(frameSeconds);
    glfwSwapBuffers(Brisvane::window);
    glfwPollEvents();
}

// The window's picture, rows top-down, as RGBA.
std::vector<uint8_t> readWindow() {
    std::vector<uint8_t> bottomUp(static_cast<size_t>(windowWidth) * windowHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, windowWidth, windowHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> picture(bottomUp.size());
    const size_t row = static_cast<size_t>(windowWidth) * 4;
    for (int y = 0; y < windowHeight; ++y)
        std::copy_n(&bottomUp[static_cast<size_t>(windowHeight - 1 - y) * row], row, &picture[static_cast<size_t>(y) * row]);
    for (size_t i = 3; i < picture.size(); i += 4)
        picture[i] = 255;
    return picture;
}

} // namespace

int main(int argc, char** argv) {
    const int players = argc == 4 ? std::atoi(argv[1]) : 0;
    const float share = argc == 4 ? std::strtof(argv[2], nullptr) : -1.0f;
    if (players < 1 || players > 4 || share < 0.0f || share > 1.0f) {
        std::fprintf(stderr, "usage: hbscreenshot <players 1-4> <share of the route 0-1> <picture.png>\n");
        return 2;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Full scale unless the caller pins another (a tour at the governed scale).
    setenv("HOLLOWBRAKE_RENDER_SCALE", "1", 0);
    Brisvane::HBGameManager game;
    Brisvane::gameManager = &game;
    const std::string width = std::to_string(windowWidth);
    const std::string height = std::to_string(windowHeight);
    const std::string playerCount = std::to_string(players);
    const char* engineArgs[] = {"hollowbrake", width.c_str(), height.c_str(), "60", "0", playerCount.c_str()};
    if (Brisvane::init(6, engineArgs) != 0) {
        Brisvane::deinit();
        std::fprintf(stderr, "hbscreenshot: the game did not start (a display? build/ as the working folder?)\n");
        return 1;
    }
    int status = 0;
    try {
        playFrame();
        staging::placeRacersOnRoute(game, Brisvane::raceRoute(), share, sheepSpacing, runningSpeed);
        for (int frame = 0; frame < raceFrames; ++frame)
            playFrame();
        Brisvane::drawFrame();
        glFinish();
        assetgen::writePng(argv[3], windowWidth, windowHeight, readWindow());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "hbscreenshot: %s\n", error.what());
        status = 1;
    }
    Brisvane::deinit();
    return status;
}
