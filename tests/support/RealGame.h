#pragma once

namespace Brisvane {
class HBGameManager;
}

namespace testsupport {

// Starts the engine in a width x height window with `game` building the real
// race for `players` (music to SDL's dummy driver); returns init's result.
// The working directory must hold resources/ (the build folder).
int startRealGame(Brisvane::HBGameManager& game, int players, int width, int height);

// Shuts the engine down, forgets the game and puts back the light, render
// settings and frame render state from before startRealGame.
void stopRealGame();

// Runs `frames` frames of `seconds` each (simulated, drawn and swapped), the
// same work on any machine.
void playFrames(int frames, double seconds);

} // namespace testsupport
