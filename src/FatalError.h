#pragma once

#include <string>

namespace Brisvane {

// Writes "<file>:<line>: Assertion `<condition>' failed." to standard error, as
// assert does, and aborts. Unlike assert it stops release builds too: it guards
// states nothing sensible can follow (asking for the rectangle of a player
// that does not exist), which release builds would otherwise carry on into.
[[noreturn]] void failAssertion(const char* condition, const char* file, int line);

// For a failure the game cannot go on from but can end cleanly from (a frame
// buffer the driver cannot complete): the first one reported is written to
// standard error as it stands, and the main loop ends after the frame in hand
// with exit status 1. Later reports are dropped: they follow from the first.
// Safe inside window-system callbacks, which must not throw.
void reportUnrecoverableFailure(const std::string& message);
// True once such a failure was reported.
bool unrecoverableFailureReported();
// Forgets a reported failure (for tests that provoke one on purpose).
void clearUnrecoverableFailure();

} // namespace Brisvane
