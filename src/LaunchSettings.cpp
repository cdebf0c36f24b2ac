/*
 * Turns the positional command-line arguments into LaunchSettings and holds the engine-wide copy.
 * Parsing goes through toInt, whose exceptions become a report line instead of reaching the
 * caller. Parsing does not touch launchSettings, so the caller has to store the returned value
 * there itself.
 */
#include "LaunchSettings.h"

#include <cctype>
#include <climits>
#include <iostream>
#include <stdexcept>

namespace Brisvane {

LaunchSettings launchSettings;

LaunchSettings* getLaunchSettings() { return &launchSettings; }

int toInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        throw std::invalid_argument("invalid stoi argument");

    // Accumulate as a negative number so INT_MIN is reachable without overflow.
    long long value = 0;
    bool outOfRange = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Once the limit is passed, the remaining digits are still consumed but no longer
        // accumulated, so even a very long number cannot overflow the long long.
        if (!outOfRange) {
            value = value * 10 - (text[i] - '0');
            if (value < static_cast<long long>(INT_MIN) - 1)
                outOfRange = true;
        }
    }
    if (!negative)
        value = -value;
    if (outOfRange || value < INT_MIN || value > INT_MAX)
        throw std::out_of_range("stoi argument out of range");
    return static_cast<int>(value);
}

LaunchSettings parseLaunchSettings(int argc, const char* const* argv, LaunchSettingsReport& report) {
    LaunchSettings settings;
    report = {};
    try {
        // argc counts the program name, so a width without a height is ignored. Values are stored
        // one at a time: "800 abc" stops at the height and gives 800 by 768.
        if (argc >= 3) {
            settings.width = toInt(argv[1]);
            settings.height = toInt(argv[2]);
        }
        if (argc >= 4)
            settings.refreshRate = toInt(argv[3]);
        if (argc >= 5)
            settings.fullscreen = toInt(argv[4]) != 0;
        if (argc >= 6) {
            const int players = toInt(argv[5]);
            // A count outside 1 to 4 becomes 1 and is not clamped to the nearer end: 5 gives 1,
            // not 4.
            settings.playerCount = (players >= 1 && players <= 4) ? players : 1;
        }
    } catch (const std::invalid_argument& error) {
        report = {std::string("Invalid argument: ") + error.what(), false};
    } catch (const std::out_of_range& error) {
        report = {std::string("Out of Range error: ") + error.what(), true};
    }
    return settings;
}

LaunchSettings parseLaunchSettings(int argc, const char* const* argv) {
    LaunchSettingsReport report;
    const LaunchSettings settings = parseLaunchSettings(argc, argv, report);
    printLaunchSettingsReport(report);
    return settings;
}

void printLaunchSettingsReport(const LaunchSettingsReport& report) {
    if (report.line.empty())
        return;
    (report.onStandardError ? std::cerr : std::cout) << report.line << std::endl;
}

} // namespace Brisvane
