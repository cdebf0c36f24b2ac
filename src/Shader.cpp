#include "Shader.h"

#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

#include <GL/glew.h>

#include "BinaryFile.h"
#include "ConsolePause.h"

namespace Brisvane {

namespace {

// Prints a shader's or a program's info log when the driver has one.
void printInfoLog(GLuint object, PFNGLGETSHADERIVPROC getParameter,
                  PFNGLGETSHADERINFOLOGPROC getInfoLog) {
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    if (length > 0) {
        std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
        getInfoLog(object, length, nullptr, log.data());
        std::printf("%s\n", log.data());
    }
}

GLuint compileAndAttach(GLuint program, GLuint shader, const std::string& source) {
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    // A failed compile or link shows in the log; the program is used as it is.
    printInfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    glAttachShader(program, shader);
    return shader;
}

// Vertex and fragment stages: the shader object exists before its file is read.
GLuint addStage(GLuint program, GLenum type, const std::string& path) {
    const GLuint shader = glCreateShader(type);
    const std::string source = readShaderSource(path);
    std::printf("Compiling shader : %s\n", path.c_str());
    return compileAndAttach(program, shader, source);
}

GLuint addGeometryStage(GLuint program, const std::string& path) {
    std::printf("Compiling shader : %s\n", path.c_str());
    const std::string source = readShaderSource(path);
    const GLuint shader = glCreateShader(GL_GEOMETRY_SHADER);
    compileAndAttach(program, shader, source);
    // The geometry stage turns each point into a four-corner strip. The
    // extension's entry point may be missing on a core-profile driver.
    if (glProgramParameteriEXT) {
        glProgramParameteriEXT(program, GL_GEOMETRY_INPUT_TYPE_EXT, GL_POINTS);
        glProgramParameteriEXT(program, GL_GEOMETRY_OUTPUT_TYPE_EXT, GL_TRIANGLE_STRIP);
        glProgramParameteriEXT(program, GL_GEOMETRY_VERTICES_OUT_EXT, 4);
    }
    return shader;
}

} // namespace

Shader::Shader(const std::string& vertexPath, const std::string& fragmentPath,
               const std::string& geometryPath)
    : id(buildProgram(vertexPath, fragmentPath, geometryPath)) {}

Shader::~Shader() { glDeleteProgram(id); }

void Shader::bind() { glUseProgram(id); }

void Shader::unbind() {}

unsigned int buildProgram(const std::string& vertexPath, const std::string& fragmentPath,
                          const std::string& geometryPath) {
    std::printf("Linking program\n");
    const GLuint program = glCreateProgram();
    std::vector<GLuint> stages;
    if (!vertexPath.empty())
        stages.push_back(addStage(program, GL_VERTEX_SHADER, vertexPath));
    if (!fragmentPath.empty())
        stages.push_back(addStage(program, GL_FRAGMENT_SHADER, fragmentPath));
    if (!geometryPath.empty())
        stages.push_back(addGeometryStage(program, geometryPath));

    glLinkProgram(program);
    printInfoLog(program, glGetProgramiv, glGetProgramInfoLog);
    // The stages stay attached but are flagged for deletion, so they are
    // freed together with the program.
    for (const GLuint shader : stages)
        glDeleteShader(shader);
    return program;
}

std::string readShaderSource(const std::string& path) {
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

} // namespace Brisvane
