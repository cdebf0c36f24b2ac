#pragma once

#include "Pixels.h"

namespace Brisvane {
class HBGameManager;
}

namespace testsupport {

// Starts the engine in a hidden width x height window with `game` building the real
// race for `players` (music to SDL's dummy driver); returns init's result.
// The working directory must hold resources/ (the build folder).
int startRealGame(Brisvane::HBGameManager& game, int players, int width, int height);

// Shuts the engine down, forgets the game and puts back the light, render
// settings and frame render state from before startRealGame.
void stopRealGame();

// Runs `frames` frames of `seconds` each (simulated, drawn and swapped), the
// same work on any machine.
void playFrames(int frames, double seconds);

// Draws the current state once more (nothing simulated), waits for the
// driver, reads the width x height window and swaps it.
Picture drawnWindow(int width, int height);

} // namespace testsupport
