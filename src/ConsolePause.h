#pragma once

namespace Brisvane {

// Flushes standard output and waits for one character from standard input, so
// that a loader's message stays readable until the user presses Enter. Returns
// at once when standard input is at its end (no console attached), and as soon
// as the player asks to quit (Ctrl+C, SIGTERM), then and in every later call.
void waitForEnter();

} // namespace Brisvane
