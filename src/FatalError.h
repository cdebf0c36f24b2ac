#pragma once

namespace Brisvane {

// Writes "<file>:<line>: Assertion `<condition>' failed." to standard error, as
// assert does, and aborts. Unlike assert it stops release builds too: it guards
// states nothing sensible can follow (drawing into an incomplete frame buffer,
// asking for the rectangle of a player that does not exist), which release
// builds would otherwise carry on into.
[[noreturn]] void failAssertion(const char* condition, const char* file, int line);

} // namespace Brisvane
