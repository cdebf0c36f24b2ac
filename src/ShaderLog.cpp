#include "ShaderLog.h"

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <sstream>

namespace Brisvane {

namespace {

// The line written for one log line: the file and its line in place of the
// source string and the compiler's line, when the log line names them.
std::string fileAndLine(const std::string& line, const std::vector<ShaderSourceFile>& files) {
    static const std::regex mesa(R"re((\d+):(\d+)\(\d+\): (.*))re");
    static const std::regex nvidia(R"re((\d+)\((\d+)\) : (.*))re");
    std::smatch match;
    if (!std::regex_match(line, match, mesa) && !std::regex_match(line, match, nvidia))
        return line;
    // strtol stops at its largest value rather than throwing on a long number.
    const long source = std::strtol(match[1].str().c_str(), nullptr, 10);
    if (source >= static_cast<long>(files.size()))
        return line;
    const ShaderSourceFile& file = files[static_cast<std::size_t>(source)];
    // The line the loader puts ahead of a stage's first has no file line:
    // it and an empty file's errors are given at line 1.
    const long fileLine = std::max(1L, std::strtol(match[2].str().c_str(), nullptr, 10) - file.lineOffset);
    return file.path + ":" + std::to_string(fileLine) + ": " + match[3].str();
}

} // namespace

std::string fileAndLineLog(const std::string& log, const std::vector<ShaderSourceFile>& files) {
    std::istringstream lines(log);
    std::string text;
    std::string line;
    while (std::getline(lines, line))
        text += fileAndLine(line, files) + "\n";
    return text;
}

} // namespace Brisvane
