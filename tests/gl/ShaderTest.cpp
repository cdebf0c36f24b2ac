/*
 * Builds Shader objects from real shader files inside a live GL context and checks both what the
 * driver says about the program and what the construction prints. Each test follows the same path:
 * start capturing standard output, and sometimes standard error, construct the Shader, take the
 * text, then query the program by its id. Two tables drive the parameterised tests: one of intact
 * pairs, one of files that are emptied or cut in a temporary copy of the shader folder. Other
 * tests write small shaders of their own to pin down reported file names and line numbers. The
 * paths are relative, so the working directory must hold resources/shaders.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <regex>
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

// One row of the table behind ShaderPairTest: the vertex and fragment file share a stem, and each
// uniform listed must survive linking.
struct ShaderPair {
    // Doubles as the suffix of the test's name, so it must be unique in the table and hold only
    // characters GoogleTest accepts there.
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
      "lightTexture", "LightColor"}},
    {"VolumeLightRendering",
     {"invM", "sliceModel", "lightPV", "size", "divRefByCurSamplingRate", "VolumeTexture"}},
    {"FleeceLightVolume", {"volumeToCube", "firstLayer", "divRefByCurSamplingRate", "VolumeTexture"}},
    {"Skybox", {"view", "projection"}},
    {"Particle", {"VP", "CameraRight_worldspace", "CameraUp_worldspace", "myTextureSampler"}},
    {"Wireframe", {"MVP", "V", "M"}},
};

// Names the parameterised tests after the pair.
void PrintTo(const ShaderPair& pair, std::ostream* out) { *out << pair.stem; }

// The ending carries its own dot: "Skybox" and ".vertexshader" give
// "resources/shaders/Skybox.vertexshader".
std::string shaderPath(const std::string& stem, const std::string& ending) {
    return "resources/shaders/" + stem + ending;
}

// Every TEST_P on this fixture runs once per row of shaderPairs: three tests and nine rows make 27
// runs.
class ShaderPairTest : public GlTest, public ::testing::WithParamInterface<ShaderPair> {};

} // namespace

// The exact comparison of the console text and the empty program log together rule out warnings as
// well as errors, so a shader that links but makes the driver grumble still fails here.
TEST_P(ShaderPairTest, CompilesAndLinksWithEmptyLogs) {
    const ShaderPair& pair = GetParam();
    const std::string vertex = shaderPath(pair.stem, ".vertexshader");
    const std::string fragment = shaderPath(pair.stem, ".fragmentshader");

    // The capture has to exist before the Shader does, because the lines under test are printed
    // while the constructor runs.
    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    Shader shader(vertex, fragment, "");
    // Only the progress lines: any compile or link log would appear in between.
    EXPECT_EQ(capture.text(), "Linking program\nCompiling shader : " + vertex +
                                  "\nCompiling shader : " + fragment + "\n");

    // Starts at the failing value: a query that raises a GL error leaves the variable untouched,
    // and the test then fails instead of passing by chance.
    GLint linked = GL_FALSE;
    glGetProgramiv(shader.id, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    // Zero is the value that passes, so the start is -1 for the same reason. GL counts the
    // terminating null in this length, so 0 means there is no log at all.
    GLint logLength = -1;
    glGetProgramiv(shader.id, GL_INFO_LOG_LENGTH, &logLength);
    EXPECT_EQ(logLength, 0);
}

// Guards the names the program uses to set its uniforms. GL gives -1 for a name that is not an
// active uniform, which covers a misspelt or removed one and also one that is declared but that
// the linker dropped because it has no effect on the result.
TEST_P(ShaderPairTest, EveryContractUniformIsActive) {
    const ShaderPair& pair = GetParam();
    testsupport::CapturedStream quiet(testsupport::CapturedStream::out);
    Shader shader(shaderPath(pair.stem, ".vertexshader"), shaderPath(pair.stem, ".fragmentshader"), "");
    quiet.text();
    // EXPECT rather than ASSERT, so one run lists all the missing names of a pair.
    for (const std::string& uniform : pair.uniforms)
        EXPECT_NE(glGetUniformLocation(shader.id, uniform.c_str()), -1) << pair.stem << ": " << uniform;
}

// Walks the attributes the linked program really uses and asks for the location of each, so an
// attribute added without a layout location shows up when the driver places it outside 0 to 2.
TEST_P(ShaderPairTest, VertexShaderDeclaresItsAttributeLocations) {
    const ShaderPair& pair = GetParam();
    testsupport::CapturedStream quiet(testsupport::CapturedStream::out);
    Shader shader(shaderPath(pair.stem, ".vertexshader"), shaderPath(pair.stem, ".fragmentshader"), "");
    quiet.text();
    // Nothing binds attribute names, so every active attribute must carry its
    // own location: position 0, then 1 and 2.
    GLint count = 0;
    glGetProgramiv(shader.id, GL_ACTIVE_ATTRIBUTES, &count);
    // With no active attributes the loop below would check nothing and the test would pass, so
    // that case stops here.
    ASSERT_GT(count, 0);
    for (GLint i = 0; i < count; ++i) {
        char name[128];
        GLint size = 0;
        GLenum type = 0;
        // The index i numbers the active attributes and is not their location, which is why the
        // name is fetched first and looked up afterwards. GL writes at most sizeof name
        // characters, the terminating null included.
        glGetActiveAttrib(shader.id, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
        // The built-in inputs (gl_InstanceID) are the driver's, not attributes with a location.
        if (std::string(name).rfind("gl_", 0) == 0)
            continue;
        // For a name starting with gl_ this call gives -1, so without the skip above a shader
        // using gl_InstanceID would fail the lower bound.
        const GLint location = glGetAttribLocation(shader.id, name);
        EXPECT_GE(location, 0) << name;
        EXPECT_LE(location, 2) << name;
    }
}

// The lambda names each run after its stem, giving for example
// AllPairs/ShaderPairTest.CompilesAndLinksWithEmptyLogs/Skybox in place of a bare index.
INSTANTIATE_TEST_SUITE_P(AllPairs, ShaderPairTest, ::testing::ValuesIn(shaderPairs),
                         [](const ::testing::TestParamInfo<ShaderPair>& info) { return info.param.stem; });

// Fixture for the tests without a parameter. GoogleTest needs it apart from ShaderPairTest, whose
// tests must all be TEST_P.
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
    // GL only marks a program for deletion while it is current. Letting go of it here allows the
    // delete to take effect as soon as the Shader is destroyed, and leaves no program current.
    glUseProgram(0);
}

// Both objects are alive when their ids are compared. Were the first destroyed before the second
// was built, GL could hand out the same id again and the comparison would prove nothing.
TEST_F(ShaderTest, TwoShadersFromTheSameFilesAreSeparatePrograms) {
    testsupport::CapturedStream quiet(testsupport::CapturedStream::out);
    Shader first(shaderPath("Wireframe", ".vertexshader"), shaderPath("Wireframe", ".fragmentshader"), "");
    Shader second(shaderPath("Wireframe", ".vertexshader"), shaderPath("Wireframe", ".fragmentshader"), "");
    quiet.text();
    EXPECT_NE(first.id, second.id);
    EXPECT_TRUE(glIsProgram(first.id));
    EXPECT_TRUE(glIsProgram(second.id));
}

TEST_F(ShaderTest, DestructorDeletesTheProgram) {
    // Declared outside the block so that the id can still be asked about after the Shader is gone.
    GLuint id = 0;
    {
        testsupport::CapturedStream quiet(testsupport::CapturedStream::out);
        Shader shader(shaderPath("Wireframe", ".vertexshader"), shaderPath("Wireframe", ".fragmentshader"), "");
        quiet.text();
        id = shader.id;
        // Without this check an id that never named a program would satisfy the final expectation
        // too. The block does not bind the shader, since a deleted program that is still current
        // keeps counting as a program.
        ASSERT_TRUE(glIsProgram(id));
    }
    EXPECT_FALSE(glIsProgram(id));
}

// A vertex file that cannot be opened does not stop the construction: an empty source takes its
// place, its compile fails, and the fragment stage is still compiled and attached. The test
// follows that order through the console text and then confirms it on the program.
TEST_F(ShaderTest, MissingVertexFileIsReportedThenBothStagesAreAttached) {
    testsupport::detachStdin();
    const std::string vertex = "resources/shaders/Missing.vertexshader";
    const std::string fragment = shaderPath("Passthrough", ".fragmentshader");

    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    testsupport::CapturedStream err(testsupport::CapturedStream::err);
    Shader shader(vertex, fragment, "");
    const std::string out = capture.text();
    // The empty source's failure is told on standard error too.
    EXPECT_EQ(err.text().rfind("Shader " + vertex + " failed to compile", 0), 0u);
    EXPECT_FALSE(shader.linked());

    // The open message comes before the stage's compiling line; the empty
    // source then fails to compile and its log follows that line.
    const std::string expectedStart = "Linking program\nImpossible to open " + vertex +
                                      ". Are you in the right directory?\nCompiling shader : " + vertex + "\n";
    // Compares just the leading part, because the driver's log that follows has wording of its
    // own.
    EXPECT_EQ(out.substr(0, expectedStart.size()), expectedStart);
    const std::size_t fragmentLine = out.find("Compiling shader : " + fragment + "\n");
    ASSERT_NE(fragmentLine, std::string::npos);
    // If the fragment's line began exactly at expectedStart.size(), nothing would stand between
    // the two. A larger position shows that the failed compile left some text there.
    EXPECT_GT(fragmentLine, expectedStart.size()) << "the failed compile's log comes first";

    GLint attached = 0;
    glGetProgramiv(shader.id, GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 2);
    // Starts at GL_TRUE because here GL_FALSE is the value that passes.
    GLint linked = GL_TRUE;
    glGetProgramiv(shader.id, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_FALSE);
}

// The order is the reverse of the vertex stage's: for a geometry file the compiling line is
// printed first and the open message second.
TEST_F(ShaderTest, MissingGeometryFilePrintsItsCompilingLineFirst) {
    testsupport::detachStdin();
    const std::string geometry = "resources/shaders/Missing.geometryshader";
    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    Shader shader(shaderPath("Passthrough", ".vertexshader"), shaderPath("Passthrough", ".fragmentshader"),
                  geometry);
    const std::string out = capture.text();
    const std::string expected = "Compiling shader : " + geometry + "\nImpossible to open " + geometry +
                                 ". Are you in the right directory?\n";
    // Searches for the two lines anywhere in the output, as the logs around them depend on the
    // driver.
    EXPECT_NE(out.find(expected), std::string::npos) << out;
    // A core-profile driver refuses the geometry parameters with an error.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Vertex, fragment and geometry: the stage whose file could not be opened is attached like the
    // others.
    GLint attached = 0;
    glGetProgramiv(shader.id, GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 3);
}

namespace {

// The line of `output` that mentions `name` (empty when none does).
std::string lineMentioning(const std::string& output, const std::string& name) {
    // Takes the first mention. For the output "a\nfoo x\nb" and the name "x" it is found at 6, the
    // newline before it at 1 and the one after it at 7, so start is 2 and the result is "foo x".
    const std::size_t at = output.find(name);
    if (at == std::string::npos)
        return std::string();
    const std::size_t start = output.rfind('\n', at) + 1; // npos + 1 is 0
    // On a last line without a newline the search gives npos, and substr cuts the oversized length
    // down to the end of the text.
    return output.substr(start, output.find('\n', at) - start);
}

// The line number in a compile log line such as "0:12(5): error: ...".
std::string reportedLine(const std::string& logLine) {
    // In "0:12(5): error" the first colon is at 1 and the bracket at 4, so two characters are
    // taken from position 2: "12". An empty line gives an empty result, because npos + 1 wraps to
    // 0 and there is nothing to copy.
    const std::size_t colon = logLine.find(':');
    return logLine.substr(colon + 1, logLine.find('(') - colon - 1);
}

} // namespace

// Checks that pulling in a piece does not shift line numbers. The same stage is compiled once with
// the include and once with a blank line in its place, and the error in the stage must carry the
// same number both times.
TEST_F(ShaderTest, CompileErrorsGiveTheLinesOfTheFileTheyAreIn) {
    testsupport::TempDir folder;
    testsupport::writeInto(folder, "Piece.glsl", "// A piece.\nfloat fromPiece() { return undeclaredInPiece; }\n");
    const std::string stageLines = "out vec4 color;\nvoid main() { color = vec4(undeclaredInStage); }\n";
    const std::string withPiece = testsupport::writeInto(
        folder, "with.fragmentshader", "#version 330 core\n#include \"Piece.glsl\"\n" + stageLines);
    const std::string withoutPiece =
        testsupport::writeInto(folder, "without.fragmentshader", "#version 330 core\n\n" + stageLines);

    // An empty path leaves that stage out, so the program is built from the fragment file alone.
    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    { Shader shader("", withPiece, ""); }
    const std::string included = capture.text();
    testsupport::CapturedStream captureAgain(testsupport::CapturedStream::out);
    { Shader shader("", withoutPiece, ""); }
    const std::string alone = captureAgain.text();

    // The piece's error names the piece's own line; the stage's the line it
    // has without the piece.
    EXPECT_EQ(reportedLine(lineMentioning(included, "undeclaredInPiece")), "2") << included;
    const std::string stageLine = reportedLine(lineMentioning(alone, "undeclaredInStage"));
    // Two failed lookups would both give an empty string and compare equal, so the reference must
    // be shown to hold something first.
    EXPECT_FALSE(stageLine.empty()) << alone;
    EXPECT_EQ(reportedLine(lineMentioning(included, "undeclaredInStage")), stageLine) << included;
}

// The piece is looked for beside the stage that includes it. As the stage needs nothing from it,
// the rest still compiles, and the whole output can be compared exactly with no driver log in it.
TEST_F(ShaderTest, MissingPieceIsReportedBeforeItsStagesCompilingLine) {
    testsupport::detachStdin();
    testsupport::TempDir folder;
    const std::string fragment = testsupport::writeInto(
        folder, "stage.fragmentshader", "#version 330 core\n#include \"Gone.glsl\"\nvoid main() {}\n");
    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    { Shader shader("", fragment, ""); }
    EXPECT_EQ(capture.text(), "Linking program\nImpossible to open " + folder.file("Gone.glsl") +
                                  ". Are you in the right directory?\nCompiling shader : " + fragment + "\n");
}

namespace {

// A shader file of the game, broken, and the programs built from it.
struct BrokenFileCase {
    std::string file;                 // in resources/shaders
    std::vector<std::string> stems;   // the programs that compile it
    bool empty;                       // emptied, or cut to the first half of its text
};

void PrintTo(const BrokenFileCase& c, std::ostream* out) { *out << c.file << (c.empty ? " empty" : " cut"); }

// Every file of every program, both ways; each piece through every program that includes it.
std::vector<BrokenFileCase> brokenFileCases() {
    // Ten stems with two endings each plus four shared pieces make 24 files, and both ways of
    // breaking them make 48 cases.
    const char* const stems[] = {"DepthRTT", "ShadowMapping", "Passthrough", "VolumeRendering",
                                 "VolumeLightRendering", "FleeceLightVolume", "Skybox", "Particle", "Screen",
                                 "Wireframe"};
    std::vector<BrokenFileCase> cases;
    // False comes first, so the cut files lead and the emptied ones follow.
    for (const bool empty : {false, true}) {
        for (const char* stem : stems)
            for (const char* ending : {".vertexshader", ".fragmentshader"})
                cases.push_back({stem + std::string(ending), {stem}, empty});
        // These lists have to follow the include lines of the shader files. A program listed here
        // that does not include the piece would link normally and fail the test, while one left
        // out would go untested.
        cases.push_back({"Fleece.glsl", {"VolumeRendering", "VolumeLightRendering", "FleeceLightVolume"}, empty});
        cases.push_back({"FleeceEye.glsl", {"VolumeRendering"}, empty});
        cases.push_back({"Daylight.glsl", {"ShadowMapping", "VolumeRendering", "Particle"}, empty});
        cases.push_back({"RoundCasters.glsl", {"ShadowMapping", "Particle"}, empty});
    }
    return cases;
}

// Reads the bytes as they are, without newline translation, so that half the size is half the
// file. A path that cannot be opened gives an empty string.
std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The shaders of the build, copied into `folder`/shaders, with `c.file` broken.
std::string brokenShaderFolder(const testsupport::TempDir& folder, const BrokenFileCase& c) {
    const std::string shaders = folder.file("shaders");
    // Creates the target folder and copies the files directly inside the source, without its
    // subfolders. The whole set is needed because the stages find their pieces in their own
    // folder. Errors are thrown as exceptions.
    std::filesystem::copy("resources/shaders", shaders);
    // Must be read before the stream below opens the same file, since opening with trunc empties
    // it. That stream is a temporary, so it is flushed and closed by the end of its statement,
    // before any shader is built.
    const std::string text = fileText(shaders + "/" + c.file);
    std::ofstream(shaders + "/" + c.file, std::ios::binary | std::ios::trunc)
        << (c.empty ? std::string() : text.substr(0, text.size() / 2));
    // The trailing slash lets the caller append a stem directly.
    return shaders + "/";
}

// Each run breaks one file in a fresh copy of the folder, so the cases cannot affect one another
// or the real shaders.
class BrokenShaderFile : public GlTest, public ::testing::WithParamInterface<BrokenFileCase> {};

} // namespace

// Builds every program that uses the broken file and checks three things in turn: the header on
// standard error names the file, a compile log follows in file names and lines, and the resulting
// Shader behaves as unlinked without raising GL errors.
TEST_P(BrokenShaderFile, IsReportedOnStandardErrorAndItsProgramIsNotLinked) {
    const BrokenFileCase& c = GetParam();
    testsupport::TempDir folder;
    const std::string shaders = brokenShaderFolder(folder, c);
    for (const std::string& stem : c.stems) {
        const std::string vertex = shaders + stem + ".vertexshader";
        const std::string fragment = shaders + stem + ".fragmentshader";
        testsupport::CapturedStream out(testsupport::CapturedStream::out);
        testsupport::CapturedStream err(testsupport::CapturedStream::err);
        Shader shader(vertex, fragment, "");
        const std::string errors = err.text();
        const std::string output = out.text();

        // The console lines stay as they were, the driver's log among them.
        EXPECT_EQ(output.rfind("Linking program\nCompiling shader : " + vertex + "\n", 0), 0u) << output;
        // Only searched for, not expected at a fixed place, because a failed vertex stage puts its
        // log in between.
        EXPECT_NE(output.find("Compiling shader : " + fragment + "\n"), std::string::npos) << output;
        // A cut that still compiles lacks main, which the link finds: either
        // way the broken file is named, and a compile log follows in file
        // names and lines.
        // A piece fails the stage that includes it (the dust's is its vertex
        // stage, everyone else's the fragment stage).
        const bool piece = c.file.size() > 5 && c.file.compare(c.file.size() - 5, 5, ".glsl") == 0;
        // rfind with position 0 tests for a prefix. For a broken piece the header starts with the
        // stage and then " (with", the list of its pieces; for a broken stage it starts with that
        // stage's own path.
        const bool compileFailure = piece ? errors.rfind("Shader " + vertex + " (with", 0) == 0 ||
                                                errors.rfind("Shader " + fragment + " (with", 0) == 0
                                          : errors.rfind("Shader " + shaders + c.file, 0) == 0;
        const bool linkFailure = errors.rfind("Program of " + vertex + " and " + fragment +
                                                  " failed to link; the objects drawn with it are left out\n",
                                              0) == 0;
        EXPECT_TRUE(compileFailure || linkFailure) << stem << ":\n" << errors;
        // The first line with its newline. If there is no newline, npos + 1 wraps to 0, the header
        // is empty and the next check fails.
        const std::string header = errors.substr(0, errors.find('\n') + 1);
        // For a piece this is stricter than the check above: the link header names only the two
        // stage files, so a broken piece has to show up as a compile failure.
        EXPECT_NE(header.find(shaders + c.file), std::string::npos) << stem << ":\n" << errors;
        if (compileFailure) {
            EXPECT_NE(header.find(" failed to compile; the objects drawn with it are left out\n"), std::string::npos)
                << errors;
            const std::string firstLogLine = errors.substr(header.size());
            EXPECT_EQ(firstLogLine.rfind(shaders, 0), 0u) << stem << ":\n" << errors;
            // What follows the folder must look like "Fleece.glsl:12: ", with a file name of
            // letters and dots, so the driver's own source numbers have been turned into names.
            EXPECT_TRUE(std::regex_search(firstLogLine.substr(shaders.size()), std::regex("^[A-Za-z.]+:[0-9]+: ")))
                << stem << ":\n" << errors;
        }

        EXPECT_FALSE(shader.linked()) << stem;
        // GL silently ignores setting a uniform at location -1, so callers may go on setting
        // uniforms on a failed program.
        EXPECT_EQ(shader.uniformLocation("MVP"), -1);
        // Puts the current program at a known value, so that the 0 read after bind shows that bind
        // did not select the failed one.
        glUseProgram(0);
        shader.bind();
        EXPECT_EQ(testsupport::glInteger(GL_CURRENT_PROGRAM), 0) << "nothing draws with a failed program";
        // Making an unlinked program current, or asking GL for its uniform locations, raises
        // GL_INVALID_OPERATION. A clear error flag shows that neither call above got that far.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << stem;
    }
}

INSTANTIATE_TEST_SUITE_P(GameShaders, BrokenShaderFile, ::testing::ValuesIn(brokenFileCases()),
                         [](const ::testing::TestParamInfo<BrokenFileCase>& info) {
                             // GoogleTest does not accept dots in names, and names must differ
                             // between cases: an emptied Fleece.glsl becomes Fleece_glslEmpty and
                             // a cut one Fleece_glslCut.
                             std::string name = info.param.file + (info.param.empty ? "Empty" : "Cut");
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

TEST_F(ShaderTest, StagesThatCompileButDoNotLinkAreReportedWithTheProgramsFiles) {
    testsupport::TempDir folder;
    // Both compile; neither has a main, which only the link finds.
    const std::string vertex = testsupport::writeInto(folder, "a.vertexshader",
                                                      "#version 330 core\nfloat unused() { return 1.0; }\n");
    const std::string fragment =
        testsupport::writeInto(folder, "a.fragmentshader", "#version 330 core\nout vec4 colour;\n");
    testsupport::CapturedStream out(testsupport::CapturedStream::out);
    testsupport::CapturedStream err(testsupport::CapturedStream::err);
    Shader shader(vertex, fragment, "");
    const std::string errors = err.text();
    const std::string output = out.text();

    const std::string header =
        "Program of " + vertex + " and " + fragment + " failed to link; the objects drawn with it are left out\n";
    EXPECT_EQ(errors.rfind(header, 0), 0u) << errors;
    EXPECT_GT(errors.size(), header.size()) << "the driver's log follows";
    // Takes the first line of the log after the header and looks for it on standard output. One
    // line is enough to tie the two together.
    EXPECT_NE(output.find(errors.substr(header.size(), errors.find('\n', header.size()) - header.size())),
              std::string::npos)
        << "the same log on standard output:\n" << output;
    EXPECT_FALSE(shader.linked());
}

TEST_F(ShaderTest, ErrorsAreGivenInTheFileAndLineTheyAreIn) {
    testsupport::TempDir folder;
    testsupport::writeInto(folder, "Broken.glsl", "// A piece.\nfloat fromPiece() { return 1.0; }\nfloat float;\n");
    testsupport::writeInto(folder, "Piece.glsl", "// A piece.\nfloat fromPiece() { return 1.0; }\n");
    const std::string brokenPiece = testsupport::writeInto(
        folder, "piece.fragmentshader", "#version 330 core\n#include \"Broken.glsl\"\nvoid main() {}\n");
    const std::string brokenStage = testsupport::writeInto(
        folder, "stage.fragmentshader", "#version 330 core\n#include \"Piece.glsl\"\n\nvoid main() { int int; }\n");

    testsupport::CapturedStream quiet(testsupport::CapturedStream::out);
    testsupport::CapturedStream err(testsupport::CapturedStream::err);
    { Shader shader("", brokenPiece, ""); }
    { Shader shader("", brokenStage, ""); }
    // Holds the reports of both programs, one after the other, so the checks below search instead
    // of testing the start.
    const std::string errors = err.text();
    const std::string log = quiet.text();
    // Each header names the stage and the pieces it includes; the syntax
    // errors come at line 3 of the piece and line 4 of the stage.
    EXPECT_NE(errors.find("Shader " + brokenPiece + " (with " + folder.file("Broken.glsl") +
                          ") failed to compile; the objects drawn with it are left out\n" +
                          folder.file("Broken.glsl") + ":3: error: "),
              std::string::npos)
        << errors << "\nfrom:\n" << log;
    EXPECT_NE(errors.find("Shader " + brokenStage + " (with " + folder.file("Piece.glsl") +
                          ") failed to compile; the objects drawn with it are left out\n" + brokenStage +
                          ":4: error: "),
              std::string::npos)
        << errors << "\nfrom:\n" << log;
}

// The counterpart of the broken-file cases: an intact program leaves standard error empty and
// reports itself linked.
TEST_F(ShaderTest, WorkingProgramsSayNothingOnStandardError) {
    testsupport::CapturedStream quiet(testsupport::CapturedStream::out);
    testsupport::CapturedStream err(testsupport::CapturedStream::err);
    Shader shader(shaderPath("ShadowMapping", ".vertexshader"), shaderPath("ShadowMapping", ".fragmentshader"), "");
    EXPECT_EQ(err.text(), "");
    quiet.text();
    EXPECT_TRUE(shader.linked());
    // Shows that "MVP" has a real location in a linked program, so the -1 expected from broken
    // programs is not simply the answer to every request.
    EXPECT_NE(shader.uniformLocation("MVP"), -1);
}
