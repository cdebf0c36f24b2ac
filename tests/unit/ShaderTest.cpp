/*
 * Checks how shader text travels from files on disk to the string meant for the compiler. The
 * tests write small files into a temporary folder, load them and compare the whole result, so each
 * newline and #line marker counts. readShaderSource is the plain read, and loadShaderSource gives
 * the same text until an include line appears, when it puts in the constants and the piece.
 * Problems are reported on standard output while loading goes on, so the tests capture that stream
 * around the call and then check the returned text too.
 */
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConsoleInput.h"
#include "Shader.h"
#include "TestFiles.h"
#include "TestPaths.h"
#include "TestSupport.h"

using namespace Brisvane;

TEST(ReadShaderSource, EachLineIsPrecededByANewline) {
    struct Case {
        const char* file;
        const char* source;
    };
    // Two lines give two newlines whether or not the file ends in one. An empty file has no line
    // at all, so it yields nothing rather than a lone newline.
    const Case cases[] = {
        {"a\nb", "\na\nb"},
        {"a\nb\n", "\na\nb"},   // the last newline ends a line, it adds none
        {"", ""},
        {"\n", "\n"},           // one empty line
        {"x\n\ny", "\nx\n\ny"},
    };
    testsupport::TempDir folder;
    for (const Case& c : cases) {
        const std::string path = testsupport::writeInto(folder, "stage.vertexshader", std::string(c.file));
        EXPECT_EQ(readShaderSource(path), c.source) << "file: " << c.file;
    }
}

TEST(ReadShaderSource, MissingFileIsReportedAndGivesEmptySource) {
    // Detached before the failing read, so the outcome cannot depend on what the console would
    // supply.
    testsupport::detachStdin();
    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    const std::string source = readShaderSource("no/such/file.vertexshader");
    EXPECT_EQ(capture.text(), "Impossible to open no/such/file.vertexshader. Are you in the right directory?\n");
    EXPECT_EQ(source, "");
}

namespace {

// The constant the include tests build with.
const std::vector<ShaderConstant> edgeConstant = {{"edge", 0.25f}};

} // namespace

TEST(LoadShaderSource, IncludeLinesAreReplacedByTheirPiecesNumberedByLine) {
    // The compiler counts the text's first, empty line as line 1, so a stage's
    // line n is its line n + 1; a piece's lines carry their own numbers.
    struct Case {
        const char* name;
        const char* stage;
        const char* expected;
    };
    const Case cases[] = {
        {"one piece", "#version 330 core\n#include \"P.glsl\"\nvoid main() {}\n",
         "\n#version 330 core\nconst float edge = 0.25;\n#line 1 1\np1\np2\n#line 4 0\nvoid main() {}"},
        {"spaces around the parts", "#version 330 core\n  #  include   \"P.glsl\"  \nx\n",
         "\n#version 330 core\nconst float edge = 0.25;\n#line 1 1\np1\np2\n#line 4 0\nx"},
        {"nested, from the piece's own folder", "#version 330 core\n#include \"lib/Q.glsl\"\nx\n",
         "\n#version 330 core\nconst float edge = 0.25;\n#line 1 1\nq1\n#line 1 2\nr1\n#line 3 1\nq3\n#line 4 0\nx"},
        {"the same piece twice: once", "#include \"P.glsl\"\n#include \"./P.glsl\"\nx\n",
         "\nconst float edge = 0.25;\n#line 1 1\np1\np2\n#line 3 0\n#line 4 0\nx"},
        {"a piece that includes itself and the stage: no loop", "#include \"Self.glsl\"\nx\n",
         "\nconst float edge = 0.25;\n#line 1 1\ns1\n#line 3 1\n#line 4 1\n#line 3 0\nx"},
        {"not alone on its line: left to the compiler", "#include \"P.glsl\" // why\n#include <P.glsl>\n",
         "\n#include \"P.glsl\" // why\n#include <P.glsl>"},
    };
    testsupport::TempDir folder;
    testsupport::writeInto(folder, "P.glsl", "p1\np2\n");
    // R.glsl exists only in lib, so the nested case passes only if the name is looked up from
    // Q.glsl's folder and not from the stage's.
    testsupport::writeInto(folder, "lib/Q.glsl", "q1\n#include \"R.glsl\"\nq3\n");
    testsupport::writeInto(folder, "lib/R.glsl", "r1\n");
    testsupport::writeInto(folder, "Self.glsl", "s1\n#include \"Self.glsl\"\n#include \"stage.fragmentshader\"\n");
    for (const Case& c : cases) {
        // Each case overwrites the same file; its name must stay as it is, because Self.glsl
        // includes it.
        const std::string path = testsupport::writeInto(folder, "stage.fragmentshader", c.stage);
        // A new capture in each pass keeps one case's output out of the next case's check.
        testsupport::CapturedStream out(testsupport::CapturedStream::out);
        const std::string source = loadShaderSource(path, edgeConstant);
        EXPECT_EQ(out.text(), "") << c.name;
        EXPECT_EQ(source, c.expected) << c.name;
    }
}

TEST(LoadShaderSource, ConstantsAreFloatLiteralsThatReadBackExactly) {
    testsupport::TempDir folder;
    // An empty piece is enough: the include line brings in the constants, whatever the piece
    // holds.
    testsupport::writeInto(folder, "P.glsl", "");
    const std::string path = testsupport::writeInto(folder, "stage.fragmentshader", "#include \"P.glsl\"\n");
    // Whole numbers such as 1 and 123456 could be printed without a point, while the very small
    // and very large values need an exponent.
    for (const float value : {0.48f, 0.43f, 1.0f, -2.5f, 0.1f, 1e-7f, 123456.0f, 3.4e38f}) {
        const std::string source = loadShaderSource(path, {{"c", value}});
        const std::string declaration = "\nconst float c = ";
        // With start position 0, rfind can match only at the beginning, so this means "starts
        // with". It must hold before the literal is cut out at that offset.
        ASSERT_EQ(source.rfind(declaration, 0), 0u) << value;
        const std::string literal = source.substr(declaration.size(), source.find(';') - declaration.size());
        EXPECT_NE(literal.find_first_of(".e"), std::string::npos) << literal << ": a float, not an int";
        // Compared without tolerance: the text must carry enough digits to give back the same
        // float.
        EXPECT_EQ(std::strtof(literal.c_str(), nullptr), value) << literal;
    }
}

TEST(LoadShaderSource, WithoutIncludeLinesItIsReadShaderSource) {
    testsupport::TempDir folder;
    // In the last file the include follows "//", so it is not an include line and must pass
    // through untouched.
    const char* files[] = {"a\nb", "a\nb\n", "", "\n", "x\n\ny", "#version 330 core\n// #include \"P.glsl\"\n"};
    for (const char* file : files) {
        const std::string path = testsupport::writeInto(folder, "stage.vertexshader", std::string(file));
        EXPECT_EQ(loadShaderSource(path, edgeConstant), readShaderSource(path)) << "file: " << file;
    }
    // The game's shaders that include no piece are compiled exactly as read.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(HOLLOWBRAKE_SOURCE_DIR) +
                                                                   "/resources/shaders")) {
        const std::string path = entry.path().string();
        const std::string read = readShaderSource(path);
        // A plain text search, so a shader that mentions #include only in a comment is skipped as
        // well.
        if (read.find("#include") == std::string::npos) {
            EXPECT_EQ(loadShaderSource(path), read) << path;
        }
    }
}

TEST(LoadShaderSource, MissingPieceIsReportedByItsPathAndAddsNothing) {
    testsupport::detachStdin();
    testsupport::TempDir folder;
    const std::string path =
        testsupport::writeInto(folder, "stage.fragmentshader", "#version 330 core\n#include \"lib/Gone.glsl\"\nx\n");
    testsupport::CapturedStream out(testsupport::CapturedStream::out);
    const std::string source = loadShaderSource(path, edgeConstant);
    EXPECT_EQ(out.text(), "Impossible to open " + folder.file("lib/Gone.glsl") + ". Are you in the right directory?\n");
    // The missing piece still counts as source 1 and still brings in the constants; only its lines
    // are absent.
    EXPECT_EQ(source, "\n#version 330 core\nconst float edge = 0.25;\n#line 1 1\n#line 4 0\nx");
}

TEST(LoadShaderSource, NamesLeadingOutOfTheFilesFolderAreRefusedNamingTheFile) {
    testsupport::TempDir folder;
    // The file outside exists: it is refused for where it is, not for being missing.
    testsupport::writeInto(folder, "Outside.glsl", "secret\n");
    // The stage lies in shaders/, so one "../" already leaves its folder. The second name goes
    // down a level first and then climbs two, and the third gives the full path.
    const std::string names[] = {"../Outside.glsl", "lib/../../Outside.glsl", folder.file("Outside.glsl"), ""};
    for (const std::string& name : names) {
        const std::string path = testsupport::writeInto(folder, "shaders/stage.fragmentshader",
                                                        "#version 330 core\n#include \"" + name + "\"\nx\n");
        testsupport::CapturedStream out(testsupport::CapturedStream::out);
        const std::string source = loadShaderSource(path, edgeConstant);
        EXPECT_EQ(out.text(), "Cannot include \"" + name + "\" in " + path +
                                  ": a piece must lie in the file's own folder or below\n");
        EXPECT_EQ(source, "\n#version 330 core\n#line 4 0\nx") << name;
    }
}
