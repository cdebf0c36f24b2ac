/*
 * Builds Shader objects from the files in resources/shaders and from small ones written to a
 * temporary folder, then compares the program state GL reports and the printed text with what is
 * expected. The parameterised tests run for every entry of the shaderPairs table; the others cover
 * binding, ownership, missing files and the line numbers in compile errors. Opening, compiling and
 * linking all report from inside the constructor, so a capture has to start before the Shader is
 * made. The resource paths are relative, so the tests need a working directory that contains
 * resources.
 */
#include <ostream>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "ConsoleInput.h"
#include "GlTestContext.h"
#include "Shader.h"
#include "TestFiles.h"
#include "TestSupport.h"

using namespace Brisvane;
using testsupport::GlTest;

namespace {

// One vertex and fragment file pair sharing a stem, with the uniform names its linked program must
// expose. Adding an entry to the table below is enough to run all the parameterised tests on it.
struct ShaderPair {
    std::string stem;
    std::vector<std::string> uniforms;
};

// Every uniform the program sets on each pair.
const std::vector<ShaderPair> shaderPairs = {
    {"DepthRTT", {"lightMVP"}},
    {"ShadowMapping",
     {"MVP", "M", "V", "LightBiasMVP", "invLightDirection_worldspace", "LightColor", "AmbientColor",
      "SpecularColor", "TextureTiling", "ShadowMappingSampleDistance", "ShadowMappingSampleCount",
      "DiffuseTextureSampler", "shadowMap"}},
    {"Passthrough", {"eyeTexture"}},
    {"VolumeRendering",
     {"PV", "invM", "sliceModel", "lightPV", "size", "divRefByCurSamplingRate", "VolumeTexture",
      "lightTexture"}},
    {"VolumeLightRendering",
     {"invM", "sliceModel", "lightPV", "size", "divRefByCurSamplingRate", "VolumeTexture"}},
    {"Skybox", {"view", "projection"}},
    {"Particle", {"VP", "CameraRight_worldspace", "CameraUp_worldspace", "myTextureSampler"}},
    {"Wireframe", {"MVP", "V", "M"}},
};

// Names the parameterised tests after the pair.
void PrintTo(const ShaderPair& pair, std::ostream* out) { *out << pair.stem; }

std::string shaderPath(const std::string& stem, const std::string& ending) {
    return "resources/shaders/" + stem + ending;
}

class ShaderPairTest : public GlTest, public ::testing::WithParamInterface<ShaderPair> {};

} // namespace

TEST_P(ShaderPairTest, CompilesAndLinksWithEmptyLogs) {
    const ShaderPair& pair = GetParam();
    const std::string vertex = shaderPath(pair.stem, ".vertexshader");
    const std::string fragment = shaderPath(pair.stem, ".fragmentshader");

    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    // The empty third path means no geometry stage, which is why the expected text has just two
    // compiling lines.
    Shader shader(vertex, fragment, "");
    // Only the progress lines: any compile or link log would appear in between.
    EXPECT_EQ(capture.text(), "Linking program\nCompiling shader : " + vertex +
                                  "\nCompiling shader : " + fragment + "\n");

    GLint linked = GL_FALSE;
    glGetProgramiv(shader.id, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    // Starts at -1 so that a query that writes nothing fails the comparison. GL counts the
    // terminating null in this length, so 0 means there is no log at all.
    GLint logLength = -1;
    glGetProgramiv(shader.id, GL_INFO_LOG_LENGTH, &logLength);
    EXPECT_EQ(logLength, 0);
}

TEST_P(ShaderPairTest, EveryContractUniformIsActive) {
    const ShaderPair& pair = GetParam();
    testsupport::CapturedStream quiet(testsupport::CapturedStream::out);
    Shader shader(shaderPath(pair.stem, ".vertexshader"), shaderPath(pair.stem, ".fragmentshader"), "");
    quiet.text();
    // GL also returns -1 for a uniform that is declared but has no effect on the result, since the
    // linker may drop it. A name therefore passes only if the linked program really uses it.
    for (const std::string& uniform : pair.uniforms)
        EXPECT_NE(glGetUniformLocation(shader.id, uniform.c_str()), -1) << pair.stem << ": " << uniform;
}

TEST_P(ShaderPairTest, VertexShaderDeclaresItsAttributeLocations) {
    const ShaderPair& pair = GetParam();
    testsupport::CapturedStream quiet(testsupport::CapturedStream::out);
    Shader shader(shaderPath(pair.stem, ".vertexshader"), shaderPath(pair.stem, ".fragmentshader"), "");
    quiet.text();
    // Nothing binds attribute names, so every active attribute must carry its
    // own location: position 0, then 1 and 2.
    GLint count = 0;
    glGetProgramiv(shader.id, GL_ACTIVE_ATTRIBUTES, &count);
    // With no active attributes the loop would check nothing and the test would pass, so it stops
    // here instead.
    ASSERT_GT(count, 0);
    for (GLint i = 0; i < count; ++i) {
        char name[128];
        GLint size = 0;
        GLenum type = 0;
        // GL cuts the name to fit the buffer and terminates it. A cut name would not be found by
        // the lookup below and would give -1.
        glGetActiveAttrib(shader.id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        const GLint location = glGetAttribLocation(shader.id, name);
        // Built-in inputs have no location: a shader reading gl_VertexID may list it as active,
        // and the lookup then gives -1 and fails here.
        EXPECT_GE(location, 0) << name;
        EXPECT_LE(location, 2) << name;
    }
}

// The lambda's result ends the test name, as in
// AllPairs/ShaderPairTest.EveryContractUniformIsActive/Skybox. GoogleTest accepts only unique
// names made of letters, digits and underscores, so stems have to keep to that.
INSTANTIATE_TEST_SUITE_P(AllPairs, ShaderPairTest, ::testing::ValuesIn(shaderPairs),
                         [](const ::testing::TestParamInfo<ShaderPair>& info) { return info.param.stem; });

class ShaderTest : public GlTest {};

TEST_F(ShaderTest, BindMakesTheProgramCurrent) {
    testsupport::CapturedStream quiet(testsupport::CapturedStream::out);
    Shader shader(shaderPath("Passthrough", ".vertexshader"), shaderPath("Passthrough", ".fragmentshader"), "");
    quiet.text();
    shader.bind();
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), shader.id);
    shader.unbind(); // stays current
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), shader.id);
    // GL only marks a program for deletion while it is current. Releasing it here lets the
    // destructor at the end of this body delete it at once.
    glUseProgram(0);
}

TEST_F(ShaderTest, TwoShadersFromTheSameFilesAreSeparatePrograms) {
    testsupport::CapturedStream quiet(testsupport::CapturedStream::out);
    Shader first(shaderPath("Wireframe", ".vertexshader"), shaderPath("Wireframe", ".fragmentshader"), "");
    Shader second(shaderPath("Wireframe", ".vertexshader"), shaderPath("Wireframe", ".fragmentshader"), "");
    quiet.text();
    // Sharing is the job of acquireShader. Objects constructed directly must own a program each,
    // because each destructor deletes its own.
    EXPECT_NE(first.id, second.id);
    EXPECT_TRUE(glIsProgram(first.id));
    EXPECT_TRUE(glIsProgram(second.id));
}

TEST_F(ShaderTest, DestructorDeletesTheProgram) {
    GLuint id = 0;
    {
        testsupport::CapturedStream quiet(testsupport::CapturedStream::out);
        Shader shader(shaderPath("Wireframe", ".vertexshader"), shaderPath("Wireframe", ".fragmentshader"), "");
        quiet.text();
        id = shader.id;
        // Shows that the name was a live program. Without this, the check after the block would
        // also pass for an id that never named one, such as 0.
        ASSERT_TRUE(glIsProgram(id));
    }
    EXPECT_FALSE(glIsProgram(id));
}

TEST_F(ShaderTest, MissingVertexFileIsReportedThenBothStagesAreAttached) {
    testsupport::detachStdin();
    const std::string vertex = "resources/shaders/Missing.vertexshader";
    const std::string fragment = shaderPath("Passthrough", ".fragmentshader");

    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    Shader shader(vertex, fragment, "");
    const std::string out = capture.text();

    // The open message comes before the stage's compiling line; the empty
    // source then fails to compile and its log follows that line.
    const std::string expectedStart = "Linking program\nImpossible to open " + vertex +
                                      ". Are you in the right directory?\nCompiling shader : " + vertex + "\n";
    EXPECT_EQ(out.substr(0, expectedStart.size()), expectedStart);
    const std::size_t fragmentLine = out.find("Compiling shader : " + fragment + "\n");
    // Has to stop the test: npos is the largest size_t and would satisfy the comparison below.
    ASSERT_NE(fragmentLine, std::string::npos);
    // Equal positions would mean the fragment line followed directly, with no log in between.
    EXPECT_GT(fragmentLine, expectedStart.size()) << "the failed compile's log comes first";

    GLint attached = 0;
    glGetProgramiv(shader.id, GL_ATTACHED_SHADERS, &attached);
    // The vertex stage is attached even though it failed to compile, so the failure shows in the
    // link status and not in this count.
    EXPECT_EQ(attached, 2);
    // Starts as the opposite of the expected value, so that an unanswered query fails.
    GLint linked = GL_TRUE;
    glGetProgramiv(shader.id, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_FALSE);
}

TEST_F(ShaderTest, MissingGeometryFilePrintsItsCompilingLineFirst) {
    testsupport::detachStdin();
    const std::string geometry = "resources/shaders/Missing.geometryshader";
    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    Shader shader(shaderPath("Passthrough", ".vertexshader"), shaderPath("Passthrough", ".fragmentshader"),
                  geometry);
    const std::string out = capture.text();
    // The reverse of the vertex stage's order, where the open message comes before the compiling
    // line. It is searched for anywhere in the output because the other stages print their lines
    // there too.
    const std::string expected = "Compiling shader : " + geometry + "\nImpossible to open " + geometry +
                                 ". Are you in the right directory?\n";
    EXPECT_NE(out.find(expected), std::string::npos) << out;
    // A core-profile driver refuses the geometry parameters with an error.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint attached = 0;
    glGetProgramiv(shader.id, GL_ATTACHED_SHADERS, &attached);
    // Like a missing vertex file, a missing geometry file still leaves its stage attached.
    EXPECT_EQ(attached, 3);
}

namespace {

// The line of `output` that mentions `name` (empty when none does).
std::string lineMentioning(const std::string& output, const std::string& name) {
    const std::size_t at = output.find(name);
    if (at == std::string::npos)
        return std::string();
    const std::size_t start = output.rfind('\n', at) + 1; // npos + 1 is 0
    // In "a\nfoo x\nb" the name "x" is at 6, start is 2 and the next newline is at 7, so 5
    // characters give "foo x". If no newline follows, the length becomes huge and substr stops at
    // the end of the text.
    return output.substr(start, output.find('\n', at) - start);
}

// The line number in a compile log line such as "0:12(5): error: ...".
std::string reportedLine(const std::string& logLine) {
    const std::size_t colon = logLine.find(':');
    // For "0:12(5): error" the colon is at 1 and the bracket at 4, so 4 - 1 - 1 = 2 characters
    // from position 2 give "12". An empty line gives an empty result: npos + 1 wraps to 0, and
    // substr from 0 is valid even on an empty string.
    return logLine.substr(colon + 1, logLine.find('(') - colon - 1);
}

} // namespace

TEST_F(ShaderTest, CompileErrorsGiveTheLinesOfTheFileTheyAreIn) {
    testsupport::TempDir folder;
    testsupport::writeInto(folder, "Piece.glsl", "// A piece.\nfloat fromPiece() { return undeclaredInPiece; }\n");
    // Each source uses its own undeclared name, so that its error can be picked out of the log by
    // that name.
    const std::string stageLines = "out vec4 color;\nvoid main() { color = vec4(undeclaredInStage); }\n";
    const std::string withPiece = testsupport::writeInto(
        folder, "with.fragmentshader", "#version 330 core\n#include \"Piece.glsl\"\n" + stageLines);
    const std::string withoutPiece =
        testsupport::writeInto(folder, "without.fragmentshader", "#version 330 core\n\n" + stageLines);

    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    { Shader shader("", withPiece, ""); }
    const std::string included = capture.text();
    // Started after the first text is taken, so that the two logs stay apart.
    testsupport::CapturedStream captureAgain(testsupport::CapturedStream::out);
    { Shader shader("", withoutPiece, ""); }
    const std::string alone = captureAgain.text();

    // The piece's error names the piece's own line; the stage's the line it
    // has without the piece.
    EXPECT_EQ(reportedLine(lineMentioning(included, "undeclaredInPiece")), "2") << included;
    const std::string stageLine = reportedLine(lineMentioning(alone, "undeclaredInStage"));
    // An error that was not found gives an empty string on both sides, and the comparison below
    // would then pass without having compared any numbers.
    EXPECT_FALSE(stageLine.empty()) << alone;
    EXPECT_EQ(reportedLine(lineMentioning(included, "undeclaredInStage")), stageLine) << included;
}

TEST_F(ShaderTest, MissingPieceIsReportedBeforeItsStagesCompilingLine) {
    testsupport::detachStdin();
    testsupport::TempDir folder;
    // The main function uses nothing from the missing piece, so the stage still compiles and no
    // log is expected after its line.
    const std::string fragment = testsupport::writeInto(
        folder, "stage.fragmentshader", "#version 330 core\n#include \"Gone.glsl\"\nvoid main() {}\n");
    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    { Shader shader("", fragment, ""); }
    // The name in the include is looked up in the folder of the file that includes it. The empty
    // vertex path adds no stage and prints nothing.
    EXPECT_EQ(capture.text(), "Linking program\nImpossible to open " + folder.file("Gone.glsl") +
                                  ". Are you in the right directory?\nCompiling shader : " + fragment + "\n");
}
