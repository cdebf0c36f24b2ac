#include "StartupTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace Brisvane {

namespace {
using Clock = std::chrono::steady_clock;
// Taken while the program's statics are made, before main.
const Clock::time_point loaded = Clock::now();
const bool tracing = std::getenv("HOLLOWBRAKE_STARTUP_TRACE") != nullptr;
} // namespace

void traceStartup(const char* step) {
    if (!tracing)
        return;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - loaded).count();
    std::fprintf(stderr, "startup %8.1f ms  %s\n", ms, step);
}

} // namespace Brisvane
