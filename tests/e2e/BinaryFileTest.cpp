// Resource paths that are not regular files, in the real game: each is a file
// that cannot be opened, reported by name, and the race starts without it.
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "GameProcess.h"
#include "TestFiles.h"
#include "TestSupport.h"

using testsupport::GameProcess;

namespace {

struct OddFileCase {
    const char* name;
    bool (*make)(const std::string& path);
};

class OddFileInPlaceOfTheGround : public ::testing::TestWithParam<OddFileCase> {};

TEST_P(OddFileInPlaceOfTheGround, IsReportedAsUnopenableAndTheRaceStarts) {
    testsupport::TempDir folder;
    testsupport::linkResourcesExcept(folder, "models/ground.obj");
    const std::string ground = folder.file("resources/models/ground.obj");
    ASSERT_TRUE(GetParam().make(ground)) << "cannot make " << ground;

    GameProcess::Options options;
    options.workingDirectory = folder.path();
    GameProcess game(options);
    const std::string window = game.waitForWindow(120.0);
    ASSERT_FALSE(window.empty()) << game.standardOutput() << game.standardError();
    ASSERT_TRUE(game.waitForOutput("Brisvane run start", 60.0)) << game.standardOutput();

    const std::string output = game.standardOutput();
    EXPECT_NE(output.find("Loading OBJ file resources/models/ground.obj...\n"
                          "Impossible to open the file ! Are you in the right path ? See Tutorial 1 for details\n"),
              std::string::npos)
        << output;
    ASSERT_TRUE(game.pressUntilExit(window, "Escape", 2.0, 30.0)) << "Escape did not end the game";
    EXPECT_EQ(game.exitStatus(), 0) << game.standardError();
}

INSTANTIATE_TEST_SUITE_P(
    NotARegularFile, OddFileInPlaceOfTheGround,
    ::testing::Values(
        // Reads as endless zeros: a reader that trusts it never ends.
        OddFileCase{"SymlinkToDevZero", [](const std::string& path) { return symlink("/dev/zero", path.c_str()) == 0; }},
        // Opening it for reading waits for a writer that never comes.
        OddFileCase{"Fifo", [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }},
        // Opens, and reads as nothing: an empty course.
        OddFileCase{"Directory", [](const std::string& path) { return mkdir(path.c_str(), 0700) == 0; }},
        OddFileCase{"Socket", testsupport::makeSocketFile}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
