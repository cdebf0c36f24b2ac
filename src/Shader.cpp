#include "Shader.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include <GL/glew.h>

#include "BinaryFile.h"
#include "ConsolePause.h"
#include "GroundTexturing.h"
#include "LoadingStep.h"
#include "RoundCasters.h"
#include "Texture3D.h"

namespace Brisvane {

const std::vector<ShaderConstant> sharedShaderConstants = {
    {"fleeceRadius", fleeceRadius},
    {"referenceSamplingRate", referenceSamplingRate},
    {"maxRoundCasters", static_cast<float>(maxRoundCasters)},
    {"fleeceLightLayers", static_cast<float>(fleeceLightLayers)},
    {"fleeceLightPassLayers", static_cast<float>(fleeceLightPassLayers)},
    {"fleeceLightStepsPerLayer", static_cast<float>(fleeceLightStepsPerLayer)},
    {"groundTextureSize", GroundTexturing::groundTextureSize},
    {"bandMiddleRow", GroundTexturing::bandMiddleRow},
    {"grassTopRow", GroundTexturing::grassTopRow},
    {"rockTopRow", GroundTexturing::rockTopRow},
    {"tileBorder", GroundTexturing::tileBorder},
    {"tileRows", GroundTexturing::tileRows},
    {"terrainMarkThreshold", GroundTexturing::terrainMarkThreshold},
    {"trackMarkThreshold", GroundTexturing::trackMarkThreshold},
    {"vergeRows", GroundTexturing::vergeRows},
    {"bandRows", GroundTexturing::bandRows},
    {"projectedTrackMarkThreshold", GroundTexturing::projectedTrackMarkThreshold},
    {"dirtReachRows", GroundTexturing::dirtReachRows},
    {"dirtFadeFromRows", GroundTexturing::dirtFadeFromRows},
    {"dirtFadeToRows", GroundTexturing::dirtFadeToRows},
    {"terrainTexelSize", GroundTexturing::terrainTexelSize},
    {"projectionCutoff", GroundTexturing::projectionCutoff},
    {"diagonalY", GroundTexturing::diagonalY},
    {"faceCosine", GroundTexturing::faceCosine},
    {"faceFade", GroundTexturing::faceFade},
    {"rockFullCosine", GroundTexturing::rockFullCosine},
    {"grassFullCosine", GroundTexturing::grassFullCosine},
};

namespace {

// The name in an include line, `#include "Name.glsl"` alone on its line; none
// for any other line.
std::optional<std::string> includedName(const std::string& line) {
    static const std::regex includeLine(R"re(\s*#\s*include\s+"([^"]*)"\s*)re");
    std::smatch match;
    if (!std::regex_match(line, match, includeLine))
        return std::nullopt;
    return match[1].str();
}

// Whether a piece's name keeps it inside the including file's folder: a
// relative path with no ".." part.
bool staysInsideFolder(const std::string& name) {
    const std::filesystem::path path(name);
    if (name.empty() || path.is_absolute())
        return false;
    for (const std::filesystem::path& part : path)
        if (part == "..")
            return false;
    return true;
}

// The folder part of a path, with its final slash ("" for a bare name).
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A GLSL float literal that reads back as exactly `value`: the shortest such
// digits, with a decimal point when they have none.
std::string glslFloat(float value) {
    char digits[32];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    std::string literal(digits, end.ptr);
    if (literal.find_first_of(".e") == std::string::npos)
        literal += ".0";
    return literal;
}

// readShaderSource's text as its lines (the newline before each removed).
std::vector<std::string> sourceLines(const std::string& source) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < source.size();) {
        const std::size_t end = source.find('\n', start + 1);
        lines.push_back(source.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1));
        start = end == std::string::npos ? source.size() : end;
    }
    return lines;
}

// Puts the pieces that one stage includes into its text (see loadShaderSource).
class IncludeExpander {
public:
    // `files` gets each piece's file as the piece is numbered.
    IncludeExpander(const std::string& stagePath, const std::vector<ShaderConstant>& constants,
                    const std::vector<std::string>& switches, std::vector<ShaderSourceFile>& files)
        : constants(constants), switches(switches), files(files) {
        included.insert(std::filesystem::path(stagePath).lexically_normal());
    }

    // The text of the file at `path` (readShaderSource's `source`) with its
    // include lines expanded. The compiler numbers the file's first line
    // `firstLine` in source string `sourceNumber`.
    std::string expand(const std::string& source, const std::string& path, int sourceNumber, int firstLine) {
        const std::vector<std::string> lines = sourceLines(source);
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::optional<std::string> name = includedName(lines[i]);
            if (!name) {
                text += "\n" + lines[i];
                continue;
            }
            const int nextLine = firstLine + static_cast<int>(i) + 1;
            text += piece(*name, path) + "\n#line " + std::to_string(nextLine) + " " + std::to_string(sourceNumber);
        }
        return text;
    }

private:
    // What replaces the line that includes `name` into the file at `path`:
    // the piece's text, numbered from its own first line, or nothing.
    std::string piece(const std::string& name, const std::string& path) {
        if (!staysInsideFolder(name)) {
            std::printf("Cannot include \"%s\" in %s: a piece must lie in the file's own folder or below\n",
                        name.c_str(), path.c_str());
            return std::string();
        }
        const std::string piecePath = folderOf(path) + name;
        if (!included.insert(std::filesystem::path(piecePath).lexically_normal()).second)
            return std::string();
        std::string text;
        if (piecesSoFar == 0)
            for (const std::string& name : switches)
                text += "\n#define " + name + " 1";
        if (piecesSoFar == 0)
            for (const ShaderConstant& constant : constants)
                text += "\nconst float " + constant.name + " = " + glslFloat(constant.value) + ";";
        const int sourceNumber = ++piecesSoFar;
        files.push_back({piecePath, 0});
        text += "\n#line 1 " + std::to_string(sourceNumber);
        return text + expand(readShaderSource(piecePath), piecePath, sourceNumber, 1);
    }

    const std::vector<ShaderConstant>& constants;
    const std::vector<std::string>& switches;
    std::vector<ShaderSourceFile>& files;
    std::set<std::filesystem::path> included; // the stage's file and the pieces so far
    int piecesSoFar = 0;
};

// A shader's or a program's info log; none when the driver has no log.
std::optional<std::string> infoLog(GLuint object, PFNGLGETSHADERIVPROC getParameter,
                                   PFNGLGETSHADERINFOLOGPROC getInfoLog) {
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0)
        return std::nullopt;
    std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
    getInfoLog(object, length, nullptr, log.data());
    return std::string(log.data());
}

// Files for a message: "a, b and c".
std::string listOfFiles(const std::vector<std::string>& paths) {
    std::string list;
    for (std::size_t i = 0; i < paths.size(); ++i)
        list += (i == 0 ? "" : i + 1 == paths.size() ? " and " : ", ") + paths[i];
    return list;
}

// Tells on standard error what failed and what the driver said about it,
// the log's lines given in file and line where they name them.
void reportFailure(const std::string& what, const std::optional<std::string>& log,
                   const std::vector<ShaderSourceFile>& files) {
    std::string text = what + "; the objects drawn with it are left out\n";
    if (log)
        text += fileAndLineLog(*log, files);
    std::fputs(text.c_str(), stderr);
}

// Compiles a stage from its path and attaches it; returns whether it compiled.
// The log goes to standard output as it is and, on a failure, to standard
// error in file names and lines.
bool compileAndAttach(GLuint program, GLuint shader, const std::string& path, const std::string& source,
                      const std::vector<ShaderSourceFile>& files) {
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    const std::optional<std::string> log = infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    if (log)
        std::printf("%s\n", log->c_str());
    if (compiled != GL_TRUE) {
        // The pieces are named too: a broken piece may show only as errors
        // in the stage's lines that use it.
        std::vector<std::string> pieces;
        for (std::size_t i = 1; i < files.size(); ++i)
            pieces.push_back(files[i].path);
        const std::string with = pieces.empty() ? std::string() : " (with " + listOfFiles(pieces) + ")";
        reportFailure("Shader " + path + with + " failed to compile", log, files);
    }
    // Attached even when it failed: the program then fails to link and is
    // kept as not linked.
    glAttachShader(program, shader);
    return compiled == GL_TRUE;
}

// A compiled and attached stage: its shader object and whether it compiled.
struct Stage {
    GLuint shader;
    bool compiled;
};

// Vertex and fragment stages: the shader object exists before its file is read.
Stage addStage(GLuint program, GLenum type, const std::string& path, const std::vector<ShaderConstant>& constants,
               const std::vector<std::string>& switches) {
    const GLuint shader = glCreateShader(type);
    std::vector<ShaderSourceFile> files;
    const std::string source = loadShaderSource(path, constants, switches, files);
    std::printf("Compiling shader : %s\n", path.c_str());
    return {shader, compileAndAttach(program, shader, path, source, files)};
}

Stage addGeometryStage(GLuint program, const std::string& path, const std::vector<ShaderConstant>& constants,
                       const std::vector<std::string>& switches) {
    std::printf("Compiling shader : %s\n", path.c_str());
    std::vector<ShaderSourceFile> files;
    const std::string source = loadShaderSource(path, constants, switches, files);
    const GLuint shader = glCreateShader(GL_GEOMETRY_SHADER);
    const bool compiled = compileAndAttach(program, shader, path, source, files);
    // The geometry stage turns each point into a four-corner strip. The
    // extension's entry point may be missing on a core-profile driver.
    if (glProgramParameteriEXT) {
        glProgramParameteriEXT(program, GL_GEOMETRY_INPUT_TYPE_EXT, GL_POINTS);
        glProgramParameteriEXT(program, GL_GEOMETRY_OUTPUT_TYPE_EXT, GL_TRIANGLE_STRIP);
        glProgramParameteriEXT(program, GL_GEOMETRY_VERTICES_OUT_EXT, 4);
    }
    return {shader, compiled};
}

} // namespace

Shader::Shader(const std::string& vertexPath, const std::string& fragmentPath, const std::string& geometryPath,
               const std::vector<ShaderConstant>& constants, const std::vector<std::string>& switches)
    : id(buildProgram(vertexPath, fragmentPath, geometryPath, constants, switches)) {
    // A stage that did not compile makes the link fail too.
    GLint status = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &status);
    isLinked = status == GL_TRUE;
}

Shader::~Shader() { glDeleteProgram(id); }

void Shader::bind() { glUseProgram(isLinked ? id : 0); }

int Shader::uniformLocation(const char* name) const { return isLinked ? glGetUniformLocation(id, name) : -1; }

void Shader::unbind() {}

unsigned int buildProgram(const std::string& vertexPath, const std::string& fragmentPath,
                          const std::string& geometryPath, const std::vector<ShaderConstant>& constants,
                          const std::vector<std::string>& switches) {
    std::printf("Linking program\n");
    const GLuint program = glCreateProgram();
    std::vector<Stage> stages;
    std::vector<std::string> paths;
    if (!vertexPath.empty())
        stages.push_back(addStage(program, GL_VERTEX_SHADER, vertexPath, constants, switches));
    if (!fragmentPath.empty())
        stages.push_back(addStage(program, GL_FRAGMENT_SHADER, fragmentPath, constants, switches));
    if (!geometryPath.empty())
        stages.push_back(addGeometryStage(program, geometryPath, constants, switches));
    for (const std::string& path : {vertexPath, fragmentPath, geometryPath})
        if (!path.empty())
            paths.push_back(path);

    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    const std::optional<std::string> log = infoLog(program, glGetProgramiv, glGetProgramInfoLog);
    if (log)
        std::printf("%s\n", log->c_str());
    // A stage that failed to compile has been reported: the link failure it
    // causes says nothing new.
    const bool allCompiled =
        std::all_of(stages.begin(), stages.end(), [](const Stage& stage) { return stage.compiled; });
    if (linked != GL_TRUE && allCompiled)
        reportFailure("Program of " + listOfFiles(paths) + " failed to link", log, {});
    // The stages stay attached but are flagged for deletion, so they are
    // freed together with the program.
    for (const Stage& stage : stages)
        glDeleteShader(stage.shader);
    return program;
}

std::string readShaderSource(const std::string& path) {
    const LoadingStep step("loading", path);
    const std::optional<std::vector<char>> contents = readRegularFile(path);
    if (!contents) {
        std::printf("Impossible to open %s. Are you in the right directory?\n", path.c_str());
        waitForEnter();
        return std::string();
    }
    std::istringstream file(std::string(contents->begin(), contents->end()));
    std::string source;
    std::string line;
    while (std::getline(file, line))
        source += "\n" + line;
    return source;
}

std::string loadShaderSource(const std::string& path, const std::vector<ShaderConstant>& constants) {
    std::vector<ShaderSourceFile> files;
    return loadShaderSource(path, constants, {}, files);
}

std::string loadShaderSource(const std::string& path, const std::vector<ShaderConstant>& constants,
                             const std::vector<std::string>& switches, std::vector<ShaderSourceFile>& files) {
    // The text compiled starts with an empty line: the file's first line is
    // the compiler's second.
    files = {{path, 1}};
    return IncludeExpander(path, constants, switches, files).expand(readShaderSource(path), path, 0, 2);
}

} // namespace Brisvane
