#include "RealGame.h"

#include <cstdlib>
#include <string>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include "Engine.h"
#include "HBGameManager.h"
#include "RenderStateSnapshot.h"

namespace testsupport {

namespace {
// What the game's start-up and the test change of the light, the render
// settings and the frame state; stopRealGame puts it back.
RenderStateSnapshot stateBeforeGame;
} // namespace

int startRealGame(Brisvane::HBGameManager& game, int players, int width, int height) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    stateBeforeGame = RenderStateSnapshot::current();
    Brisvane::gameManager = &game;
    // Unmapped, so that the end-to-end tests' keys on the same display never
    // go to it; its frames are drawn and read back as a shown window's.
    Brisvane::windowHidden = true;
    const std::string playerCount = std::to_string(players);
    const std::string widthText = std::to_string(width), heightText = std::to_string(height);
    const char* argv[] = {"hollowbrake", widthText.c_str(), heightText.c_str(), "60", "0", playerCount.c_str()};
    return Brisvane::init(6, argv);
}

void stopRealGame() {
    Brisvane::deinit();
    Brisvane::gameManager = nullptr;
    Brisvane::windowHidden = false;
    stateBeforeGame.apply(); // the views are gone: the render scale needs no resizing
}

void playFrames(int frames, double seconds) {
    for (int i = 0; i < frames; ++i) {
        Brisvane::runFrame(seconds);
        glfwSwapBuffers(Brisvane::window);
    }
}

Picture drawnWindow(int width, int height) {
    Brisvane::drawFrame();
    glFinish();
    Picture picture = readWindow(width, height);
    glfwSwapBuffers(Brisvane::window);
    return picture;
}

} // namespace testsupport
