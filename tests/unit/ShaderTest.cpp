#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ConsoleInput.h"
#include "TestSupport.h"
#include "Shader.h"

using namespace Brisvane;

namespace {

std::string writeTemporaryFile(const std::string& contents) {
    char name[] = "/tmp/hollowbrake-shader-XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    std::FILE* file = fdopen(fd, "w");
    std::fputs(contents.c_str(), file);
    std::fclose(file);
    return name;
}

} // namespace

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
    for (const Case& c : cases) {
        const std::string path = writeTemporaryFile(c.file);
        EXPECT_EQ(readShaderSource(path), c.source) << "file: " << c.file;
        std::remove(path.c_str());
    }
}

TEST(ReadShaderSource, MissingFileIsReportedAndGivesEmptySource) {
    testsupport::detachStdin();
    testsupport::CapturedStream capture(testsupport::CapturedStream::out);
    const std::string source = readShaderSource("no/such/file.vertexshader");
    EXPECT_EQ(capture.text(), "Impossible to open no/such/file.vertexshader. Are you in the right directory?\n");
    EXPECT_EQ(source, "");
}
