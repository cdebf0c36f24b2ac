#pragma once

#include <string>

namespace Brisvane {

// The command line converted once at start-up; read by every subsystem afterwards.
struct LaunchSettings {
    int width = 1024;        // window width, also the width of every player view
    int height = 768;        // window height
    int refreshRate = 60;    // refresh-rate hint (matters only full screen)
    bool fullscreen = false; // full screen on the primary monitor
    int playerCount = 1;     // always 1 to 4 after parsing
};

// The engine-wide settings, written as a whole at the start of init().
extern LaunchSettings launchSettings;

// Returns the engine-wide settings.
LaunchSettings* getLaunchSettings();

// Converts the positional arguments (width height refresh fullscreen players).
// Never fails: a conversion error is reported ("Invalid argument: ..." on stdout,
// "Out of Range error: ..." on stderr) and the failing and later values keep
// their defaults.
LaunchSettings parseLaunchSettings(int argc, const char* const* argv);

// What parseLaunchSettings would report, for printing later: the line
// (without its end) and whether it goes to stderr; an empty line when the
// arguments converted.
struct LaunchSettingsReport {
    std::string line;
    bool onStandardError = false;
};
// parseLaunchSettings without printing: its report goes to `report`.
LaunchSettings parseLaunchSettings(int argc, const char* const* argv, LaunchSettingsReport& report);
// Prints the report as parseLaunchSettings does (nothing for an empty one).
void printLaunchSettingsReport(const LaunchSettingsReport& report);

// Converts a leading decimal integer the way std::stoi does: leading white space
// and a sign are accepted, parsing stops at the first non-digit. Throws
// std::invalid_argument("invalid stoi argument") when no digit is found and
// std::out_of_range("stoi argument out of range") when it does not fit in 32 bits.
int toInt(const std::string& text);

} // namespace Brisvane
