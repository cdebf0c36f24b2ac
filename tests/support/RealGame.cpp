#include "RealGame.h"

#include <cstdlib>
#include <string>

#include <GLFW/glfw3.h>

#include "Engine.h"
#include "HBGameManager.h"

namespace testsupport {

int startRealGame(Brisvane::HBGameManager& game, int players, int width, int height) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Brisvane::gameManager = &game;
    const std::string playerCount = std::to_string(players);
    const std::string widthText = std::to_string(width), heightText = std::to_string(height);
    const char* argv[] = {"hollowbrake", widthText.c_str(), heightText.c_str(), "60", "0", playerCount.c_str()};
    return Brisvane::init(6, argv);
}

void stopRealGame() {
    Brisvane::deinit();
    Brisvane::gameManager = nullptr;
}

void playFrames(int frames, double seconds) {
    for (int i = 0; i < frames; ++i) {
        Brisvane::runFrame(seconds);
        glfwSwapBuffers(Brisvane::window);
    }
}

} // namespace testsupport
