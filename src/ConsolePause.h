#pragma once

namespace Brisvane {

// Flushes standard output and waits for one character from standard input, so
// that a loader's message stays readable until the user presses Enter. Returns
// at once when standard input is at its end (no console attached).
void waitForEnter();

} // namespace Brisvane
