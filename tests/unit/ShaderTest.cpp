/*
 * Checks how a shader's text is read, put together from included pieces, and how compiler messages
 * are traced back to files. Reading puts a newline ahead of each line; loading then swaps include
 * lines for the pieces' text, with #line directives that carry a line and a source string number.
 * Loading also fills a list of files indexed by that number, which the log translation needs to
 * turn a number back into a path and line. Most tests write small files into a temporary folder
 * and compare the whole resulting text.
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
    // The newline leads its line instead of ending it, so "a\nb" and "a\nb\n" give the same text,
    // while an empty file (no line) and a lone newline (one empty line) still differ.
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
    testsupport::writeInto(folder, "lib/Q.glsl", "q1\n#include \"R.glsl\"\nq3\n");
    testsupport::writeInto(folder, "lib/R.glsl", "r1\n");
    // Includes both itself and the stage, so either one would recurse without end if files already
    // being read were not skipped.
    testsupport::writeInto(folder, "Self.glsl", "s1\n#include \"Self.glsl\"\n#include \"stage.fragmentshader\"\n");
    for (const Case& c : cases) {
        // The stage keeps this one name in all cases because Self.glsl includes it by name.
        const std::string path = testsupport::writeInto(folder, "stage.fragmentshader", c.stage);
        testsupport::CapturedStream out(testsupport::CapturedStream::out);
        const std::string source = loadShaderSource(path, edgeConstant);
        // Skipping a repeated or circular include is normal and must print nothing.
        EXPECT_EQ(out.text(), "") << c.name;
        EXPECT_EQ(source, c.expected) << c.name;
    }
}

TEST(LoadShaderSource, ConstantsAreFloatLiteralsThatReadBackExactly) {
    testsupport::TempDir folder;
    // An empty piece is enough to bring the constants in.
    testsupport::writeInto(folder, "P.glsl", "");
    const std::string path = testsupport::writeInto(folder, "stage.fragmentshader", "#include \"P.glsl\"\n");
    // 1.0 and 123456.0 could be printed as bare integers, 0.1 loses its exact value with too few
    // digits, and 1e-7 and 3.4e38 test the exponents, the latter close to the largest float.
    for (const float value : {0.48f, 0.43f, 1.0f, -2.5f, 0.1f, 1e-7f, 123456.0f, 3.4e38f}) {
        const std::string source = loadShaderSource(path, {{"c", value}});
        const std::string declaration = "\nconst float c = ";
        // The include is the stage's first line, so the declaration must open the text; rfind from
        // position 0 matches there only.
        ASSERT_EQ(source.rfind(declaration, 0), 0u) << value;
        const std::string literal = source.substr(declaration.size(), source.find(';') - declaration.size());
        EXPECT_NE(literal.find_first_of(".e"), std::string::npos) << literal << ": a float, not an int";
        EXPECT_EQ(std::strtof(literal.c_str(), nullptr), value) << literal;
    }
}

// A switch defines its name ahead of the constants, where the first piece
// comes in: the stage's own text after that include line can test it.
TEST(LoadShaderSource, SwitchesAreDefinedWithTheConstantsAtTheFirstPiece) {
    testsupport::TempDir folder;
    testsupport::writeInto(folder, "P.glsl", "p1\n");
    const std::string path = testsupport::writeInto(folder, "stage.fragmentshader",
                                                    "#version 330 core\n#include \"P.glsl\"\n#ifdef A\nx\n#endif\n");
    std::vector<ShaderSourceFile> files;
    EXPECT_EQ(loadShaderSource(path, edgeConstant, {"A", "B"}, files),
              "\n#version 330 core\n#define A 1\n#define B 1\nconst float edge = 0.25;\n#line 1 1\np1\n#line 4 0"
              "\n#ifdef A\nx\n#endif");
    // Without a piece there is nowhere to put them, as with the constants.
    const std::string bare = testsupport::writeInto(folder, "bare.fragmentshader", "#ifdef A\nx\n#endif\n");
    EXPECT_EQ(loadShaderSource(bare, edgeConstant, {"A"}, files), readShaderSource(bare));
}

TEST(LoadShaderSource, WithoutIncludeLinesItIsReadShaderSource) {
    testsupport::TempDir folder;
    // The last text has its include behind a comment sign, so it does not count as an include line
    // and must not bring in the constant.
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
        // A plain search for the word also passes over files that merely mention it in a comment,
        // which keeps the comparison to files that surely have no include line.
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
    // The missing piece still takes source string number 1 and still brings in the constant; only
    // its text is absent, so the stage's later lines keep their numbers.
    EXPECT_EQ(source, "\n#version 330 core\nconst float edge = 0.25;\n#line 1 1\n#line 4 0\nx");
}

TEST(LoadShaderSource, NamesLeadingOutOfTheFilesFolderAreRefusedNamingTheFile) {
    testsupport::TempDir folder;
    // The file outside exists: it is refused for where it is, not for being missing.
    testsupport::writeInto(folder, "Outside.glsl", "secret\n");
    // A climb straight out, a climb that first goes down into lib, the file's path through the
    // temporary folder, and an empty name.
    const std::string names[] = {"../Outside.glsl", "lib/../../Outside.glsl", folder.file("Outside.glsl"), ""};
    for (const std::string& name : names) {
        const std::string path = testsupport::writeInto(folder, "shaders/stage.fragmentshader",
                                                        "#version 330 core\n#include \"" + name + "\"\nx\n");
        testsupport::CapturedStream out(testsupport::CapturedStream::out);
        const std::string source = loadShaderSource(path, edgeConstant);
        // The name is quoted as written, together with the including file, whereas a missing piece
        // is reported by its resolved path.
        EXPECT_EQ(out.text(), "Cannot include \"" + name + "\" in " + path +
                                  ": a piece must lie in the file's own folder or below\n");
        // Unlike a missing piece, a refused one gets no source string number and does not bring in
        // the constant; only the #line for the rest of the stage remains.
        EXPECT_EQ(source, "\n#version 330 core\n#line 4 0\nx") << name;
    }
}

TEST(LoadShaderSource, NamesTheFileOfEachSourceStringInTheOrderTheyAreNumbered) {
    testsupport::TempDir folder;
    testsupport::writeInto(folder, "lib/Q.glsl", "q1\n#include \"R.glsl\"\nq3\n");
    testsupport::writeInto(folder, "lib/R.glsl", "r1\n");
    testsupport::writeInto(folder, "P.glsl", "p1\n");
    const std::string stage = testsupport::writeInto(
        folder, "stage.fragmentshader", "#include \"lib/Q.glsl\"\n#include \"P.glsl\"\n#include \"P.glsl\"\nx\n");
    // The stale entry must be gone afterwards: the list is replaced, not added to, or the indexes
    // would no longer match the source string numbers.
    std::vector<ShaderSourceFile> files{{"left over", 7}};
    const std::string source = loadShaderSource(stage, {}, {}, files);
    // Asking for the file list must not change the text.
    EXPECT_EQ(source, loadShaderSource(stage, {}));
    // The stage's lines come one later than in the file (the text's first line
    // is empty); the pieces' lines are their own.
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0].path, stage);
    EXPECT_EQ(files[0].lineOffset, 1);
    // Numbers are given as files are entered: Q, then R from inside Q, and only then P. The second
    // include of P takes no number, which leaves four entries with the stage.
    EXPECT_EQ(files[1].path, folder.file("lib/Q.glsl"));
    EXPECT_EQ(files[2].path, folder.file("lib/R.glsl"));
    EXPECT_EQ(files[3].path, folder.file("P.glsl"));
    for (std::size_t i = 1; i < files.size(); ++i)
        EXPECT_EQ(files[i].lineOffset, 0) << files[i].path;
}

TEST(FileAndLineLog, LinesNamingASourceStringNameItsFileAndLine) {
    const std::vector<ShaderSourceFile> files = {{"shaders/Stage.fragmentshader", 1}, {"shaders/Piece.glsl", 0}};
    struct Case {
        const char* name;
        const char* log;
        const char* expected;
    };
    const Case cases[] = {
        {"Mesa, the stage", "0:12(3): error: `x' undeclared\n",
         "shaders/Stage.fragmentshader:11: error: `x' undeclared\n"},
        {"Mesa, a piece", "1:4(10): warning: unused\n", "shaders/Piece.glsl:4: warning: unused\n"},
        {"NVIDIA", "0(7) : error C1008: undefined variable \"x\"\n",
         "shaders/Stage.fragmentshader:6: error C1008: undefined variable \"x\"\n"},
        {"the empty first line or an empty file: line 1", "0:1(1): error: syntax error, unexpected end of file\n",
         "shaders/Stage.fragmentshader:1: error: syntax error, unexpected end of file\n"},
        {"several lines, the last without a newline", "0:3(1): error: a\n1:2(1): error: b",
         "shaders/Stage.fragmentshader:2: error: a\nshaders/Piece.glsl:2: error: b\n"},
        {"no source string: as it is", "error: linking with uncompiled/unspecialized shader\n",
         "error: linking with uncompiled/unspecialized shader\n"},
        {"a source string the stage lacks: as it is", "2:5(1): error: c\n", "2:5(1): error: c\n"},
        {"a number too long for any type: as it is", "99999999999999999999999:5(1): error: d\n",
         "99999999999999999999999:5(1): error: d\n"},
        {"empty log", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileAndLineLog(c.log, files), c.expected) << c.name;
}
