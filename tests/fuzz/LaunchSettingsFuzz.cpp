// Feeds arbitrary command lines to the argument parser: the input is split at
// zero bytes into at most eight arguments. Its promises: no undefined
// behaviour (UBSan catches signed overflow), never an exception, and always
// one to four players.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzFile.h"
#include "LaunchSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments{"hollowbrake"};
    std::string current;
    for (std::size_t i = 0; i < size && arguments.size() < 8; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    if (arguments.size() < 8 && (size > 0 || !current.empty()))
        arguments.push_back(current);

    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    const Brisvane::LaunchSettings settings =
        Brisvane::parseLaunchSettings(static_cast<int>(argv.size()), argv.data());
    fuzzsupport::require(settings.playerCount >= 1 && settings.playerCount <= 4);
    return 0;
}
