#pragma once

#include <string>
#include <vector>

#include "IResource.h"
#include "ShaderLog.h"

namespace Brisvane {

// A number that the GLSL shares with the C++ code, written once, on the C++
// side: a stage that includes a shader piece gets it declared ahead of its
// first piece as `const float <name> = <value>;`.
struct ShaderConstant {
    std::string name;
    float value;
};

// The values every program is built with, unless told otherwise (see
// loadShaderSource): fleeceRadius, referenceSamplingRate, fleeceLightLayers,
// fleeceLightPassLayers and fleeceLightStepsPerLayer (Texture3D.h),
// maxRoundCasters (RoundCasters.h) and the ground texture's layout and
// projection (GroundTexturing.h), each under its C++ name.
extern const std::vector<ShaderConstant> sharedShaderConstants;

// A linked GLSL program built from up to three source files. Compile and link
// logs are printed; a stage that fails to compile, or a program that fails to
// link, is also reported on standard error, and the program is kept as not
// linked: its users draw nothing with it and the game goes on without what it
// would have drawn.
class Shader : public IResource {
public:
    // Builds the program; an empty path leaves that stage out. The stages'
    // pieces see `constants` and `switches` (see loadShaderSource).
    Shader(const std::string& vertexPath, const std::string& fragmentPath, const std::string& geometryPath,
           const std::vector<ShaderConstant>& constants = sharedShaderConstants,
           const std::vector<std::string>& switches = {});
    ~Shader() override;

    // Makes the program current; for a program that did not link, no program
    // (0), so that nothing can draw with it.
    void bind() override;
    // Does nothing: a program stays current until another is bound.
    void unbind() override;

    // Whether every stage compiled and the program linked. Users test it
    // where they would bind the program and draw nothing when it is false.
    bool linked() const { return isLinked; }
    // The location of a uniform, -1 when the program lacks it or did not link
    // (asking an unlinked program would be a GL error).
    int uniformLocation(const char* name) const;

    unsigned int id = 0; // the program object name

private:
    bool isLinked = false;
};

// Compiles the non-empty stages (vertex, fragment, geometry), attaches them to
// a new program and links it, printing every step and non-empty log. Each
// stage's source is loadShaderSource's text. A stage that fails to compile is
// reported on standard error, named with the pieces it includes, with its log
// in file names and lines; a link failure of stages that all compiled, with
// the program's files and its log.
unsigned int buildProgram(const std::string& vertexPath, const std::string& fragmentPath,
                          const std::string& geometryPath,
                          const std::vector<ShaderConstant>& constants = sharedShaderConstants,
                          const std::vector<std::string>& switches = {});

// The file's lines, each preceded by a newline; empty (after a message and a
// wait for Enter) when the file cannot be opened.
std::string readShaderSource(const std::string& path);

// The text compiled for the stage in `path`: readShaderSource's, in which each
// include line, `#include "Name.glsl"` alone on its line, is replaced by that
// piece's text, read the same way (a missing piece is reported the same way
// and adds nothing). The name is taken from the including file's folder and
// must stay inside it: an absolute name or one with a ".." part is refused
// with a message, and the line adds nothing. A piece comes into a stage once:
// a second include of it, or one that would loop, adds nothing. The first
// piece is preceded by `switches`, each as `#define <name> 1`, so that the
// same files build variants of a program (the text after the first include
// line can test them with #ifdef), then by `constants`. `#line` directives keep the compiler's
// line numbers: a piece's lines carry their own numbers (source string 1, 2,
// ... in the order the pieces come, where the driver shows it), and the lines
// after a piece the numbers they would have without it. A file without
// include lines gives readShaderSource's text unchanged.
std::string loadShaderSource(const std::string& path,
                             const std::vector<ShaderConstant>& constants = sharedShaderConstants);
// The same text with `switches`; `files` gets the file of each source string
// in it: the stage's file (source string 0), then its pieces in order.
std::string loadShaderSource(const std::string& path, const std::vector<ShaderConstant>& constants,
                             const std::vector<std::string>& switches, std::vector<ShaderSourceFile>& files);

} // namespace Brisvane
