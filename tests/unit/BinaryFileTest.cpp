// Resource files are read only when they are regular files, and only as far
// as their size when opened.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BinaryFile.h"
#include "TestFiles.h"
#include "TestSupport.h"

namespace {

using testsupport::TempDir;

struct NotRegularCase {
    const char* name;
    // Makes the path, or returns false.
    bool (*make)(const std::string& path);
};

class NotARegularFile : public ::testing::TestWithParam<NotRegularCase> {};

// Each would otherwise block for ever (a FIFO without a writer), read for ever
// (/dev/zero) or read as an empty file (a directory). A test that hangs here
// is stopped by ctest's timeout.
TEST_P(NotARegularFile, CannotBeOpened) {
    const TempDir folder;
    const std::string path = folder.file("resource");
    ASSERT_TRUE(GetParam().make(path));
    EXPECT_FALSE(Brisvane::readRegularFile(path).has_value());
    EXPECT_FALSE(Brisvane::openFile(path));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotARegularFile,
    ::testing::Values(
        NotRegularCase{"Missing", [](const std::string&) { return true; }},
        NotRegularCase{"Directory", [](const std::string& path) { return mkdir(path.c_str(), 0700) == 0; }},
        NotRegularCase{"FifoWithoutWriter", [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }},
        NotRegularCase{"SymlinkToDevZero",
                       [](const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; }},
        NotRegularCase{"SymlinkToADirectory", [](const std::string& path) { return symlink("/", path.c_str()) == 0; }},
        NotRegularCase{"Socket", testsupport::makeSocketFile}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RegularFile, IsReadWholeWithItsZeroBytes) {
    const TempDir folder;
    const std::string contents("v 1 2 3\n\0tail", 13);
    testsupport::writeFile(folder.file("mesh.obj"), contents);
    const auto read = Brisvane::readRegularFile(folder.file("mesh.obj"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(std::string(read->begin(), read->end()), contents);
}

TEST(RegularFile, ASymlinkToOneIsRead) {
    const TempDir folder;
    testsupport::writeFile(folder.file("real.bmp"), "BM");
    ASSERT_EQ(symlink(folder.file("real.bmp").c_str(), folder.file("link.bmp").c_str()), 0);
    const auto read = Brisvane::readRegularFile(folder.file("link.bmp"));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(std::string(read->begin(), read->end()), "BM");
}

TEST(FileStream, EndsWhereTheFileEndedWhenItWasOpened) {
    const TempDir folder;
    const std::string path = folder.file("growing.obj");
    testsupport::writeFile(path, "v 0 0 0\n");
    const Brisvane::FileHandle file = Brisvane::openFile(path);
    ASSERT_TRUE(file);
    // Whatever is written to the file afterwards is not read.
    std::FILE* writer = std::fopen(path.c_str(), "a");
    ASSERT_NE(writer, nullptr);
    std::fputs("v 1 1 1\n", writer);
    std::fclose(writer);

    char text[64] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text - 1, file.get()), 8u);
    EXPECT_STREQ(text, "v 0 0 0\n");
    EXPECT_EQ(std::fgetc(file.get()), EOF);
}

TEST(FileStream, AnEmptyFileIsAnEmptyStream) {
    const TempDir folder;
    testsupport::writeFile(folder.file("empty.obj"), "");
    const Brisvane::FileHandle file = Brisvane::openFile(folder.file("empty.obj"));
    ASSERT_TRUE(file);
    EXPECT_EQ(std::fgetc(file.get()), EOF);
}

} // namespace
