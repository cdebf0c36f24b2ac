#pragma once

#include <string>

#include "IResource.h"

namespace Brisvane {

// A linked GLSL program built from up to three source files. Compile and link
// logs are printed, never acted on: a broken program simply draws nothing.
class Shader : public IResource {
public:
    // Builds the program; an empty path leaves that stage out.
    Shader(const std::string& vertexPath, const std::string& fragmentPath,
           const std::string& geometryPath);
    ~Shader() override;

    // Makes the program current.
    void bind() override;
    // Does nothing: a program stays current until another is bound.
    void unbind() override;

    unsigned int id = 0; // the program object name
};

// Compiles the non-empty stages (vertex, fragment, geometry), attaches them to
// a new program and links it, printing every step and non-empty log.
unsigned int buildProgram(const std::string& vertexPath, const std::string& fragmentPath,
                          const std::string& geometryPath);

// The file's lines, each preceded by a newline; empty (after a message and a
// wait for Enter) when the file cannot be opened.
std::string readShaderSource(const std::string& path);

} // namespace Brisvane
