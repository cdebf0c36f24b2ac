#include <string>

#include <gtest/gtest.h>

#include "ConsoleInput.h"
#include "Shader.h"
#include "TestFiles.h"
#include "TestSupport.h"

using namespace Brisvane;

TEST(ReadShaderSource, EachLineIsPrecededByANewline) {
    struct Case {
        const char* file;
        const char* source;
    };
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
