#pragma once

#include <string>

namespace Brisvane {

// The environment variable that holds extra gamepad mappings, one a line, in
// the format of SDL's game controller database ("GUID,name,element:input,..."),
// for pads GLFW does not know.
constexpr const char* gamepadMappingsVariable = "SDL_GAMECONTROLLERCONFIG";

// What makes `text` unreadable as gamepad mappings, naming the line; empty
// when every line is a mapping, a comment (#) or blank. A mapping is a GUID of
// 32 hexadecimal digits, a name of at most 127 characters and then
// element:input fields, each ended by a comma (the last one's is optional).
std::string gamepadMappingsProblem(const std::string& text);

// Gives GLFW the mappings of SDL_GAMECONTROLLERCONFIG when it is set, so
// that the pads they describe read as gamepads. A value that is not mappings
// is left out as a whole and reported in one line on standard error. Call
// after glfwInit.
void addGamepadMappingsFromEnvironment();

} // namespace Brisvane
