#pragma once

namespace Brisvane {

// With HOLLOWBRAKE_STARTUP_TRACE set, writes to standard error how many
// milliseconds after the program was loaded `step` ended; otherwise nothing.
// For finding where start-up spends its time.
void traceStartup(const char* step);

} // namespace Brisvane
