/*
 * Takes extra gamepad mappings from the environment and passes them to GLFW only when the whole
 * text reads well. The text is split into lines, lineProblem checks each one, and the first
 * complaint travels back as a string, where empty means no problem. An error from GLFW itself ends
 * up in the same message.
 */
#include "GamepadMappings.h"

#include <cctype>
#include <cstdlib>
#include <iostream>
#include <sstream>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

namespace Brisvane {

namespace {

constexpr size_t guidLength = 32;
constexpr size_t longestName = 127; // GLFW keeps names in 128 bytes

bool isBlank(const std::string& line) {
    // The cast matters for bytes above 127, which are negative where char is signed and not
    // allowed in isspace.
    for (const char c : line)
        if (!std::isspace(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// What is wrong with one line that is not blank or a comment; empty when nothing.
std::string lineProblem(const std::string& line) {
    const size_t guidEnd = line.find(',');
    // A first comma at index 32 means exactly 32 characters before it, so the loop below cannot
    // read past a short line.
    bool hexadecimal = guidEnd == guidLength;
    for (size_t i = 0; hexadecimal && i < guidLength; ++i)
        hexadecimal = std::isxdigit(static_cast<unsigned char>(line[i])) != 0;
    if (!hexadecimal)
        return "does not start with a GUID of 32 hexadecimal digits and a comma";

    const size_t nameEnd = line.find(',', guidEnd + 1);
    if (nameEnd == std::string::npos)
        return "has no comma after the name";
    // Commas at 32 and 40 enclose a name of 7 characters.
    if (nameEnd - guidEnd - 1 > longestName)
        return "has a name longer than 127 characters";

    // Fields up to the end; an empty one only as the last (a trailing comma).
    for (size_t start = nameEnd + 1; start < line.size();) {
        size_t end = line.find(',', start);
        if (end == std::string::npos)
            end = line.size();
        const std::string field = line.substr(start, end - start);
        const size_t colon = field.find(':');
        // "a:b0" passes; "a:", ":b0" and the empty field between two commas do not.
        if (colon == std::string::npos || colon == 0 || colon + 1 == field.size())
            return "has the field \"" + field + "\", which is not element:input";
        // After a trailing comma start equals the line's size, which ends the loop without
        // checking an empty field.
        start = end + 1;
    }
    return {};
}

} // namespace

std::string gamepadMappingsProblem(const std::string& text) {
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Skipped lines count too, so the number matches the text as written.
        ++number;
        // getline splits at the line feed only, so Windows line endings leave a carriage return
        // behind.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // isBlank is also true for an empty line, so line[0] is read only when it exists.
        if (isBlank(line) || line[0] == '#')
            continue;
        const std::string problem = lineProblem(line);
        if (!problem.empty())
            return "line " + std::to_string(number) + " " + problem;
    }
    return {};
}

void addGamepadMappingsFromEnvironment() {
    const char* mappings = std::getenv(gamepadMappingsVariable);
    if (!mappings)
        return;
    std::string problem = gamepadMappingsProblem(mappings);
    if (problem.empty()) {
        glfwGetError(nullptr); // forget earlier errors: only this call's count
        glfwUpdateGamepadMappings(mappings);
        const char* description = nullptr;
        if (glfwGetError(&description) != GLFW_NO_ERROR)
            problem = std::string("GLFW did not take it: ") + (description ? description : "no reason given");
    }
    if (!problem.empty())
        std::cerr << gamepadMappingsVariable << " is not a list of gamepad mappings (GUID,name,element:input,...): "
                  << problem << "; its mappings are not used" << std::endl;
}

} // namespace Brisvane
