// The real game with a broken shading program: the failure is told on
// standard error with the file's name and line, and the race goes on without
// what the program draws, as it does without a missing asset: Escape ends it
// with status 0.
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "GameProcess.h"
#include "TestFiles.h"
#include "TestSupport.h"

using testsupport::GameProcess;

namespace {

const std::string brokenFile = "shaders/ShadowMapping.fragmentshader";

struct BrokenCase {
    const char* name;
    bool empty; // emptied, or cut to the first half of its text
};

class BrokenShadingProgram : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenShadingProgram, IsReportedAndTheRaceGoesOn) {
    testsupport::TempDir folder;
    testsupport::linkResourcesExcept(folder, brokenFile);
    std::ifstream original(std::string(HOLLOWBRAKE_BUILD_DIR) + "/resources/" + brokenFile, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(original)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    std::ofstream(folder.file("resources/" + brokenFile), std::ios::binary)
        << (GetParam().empty ? std::string() : text.substr(0, text.size() / 2));

    GameProcess::Options options;
    options.arguments = {"320", "240"};
    options.workingDirectory = folder.path();
    GameProcess game(options);
    const std::string window = game.waitForWindow(60.0);
    ASSERT_FALSE(window.empty()) << "no window; stderr:\n" << game.standardError();
    const std::string title = game.waitForStatusTitle(window, 60.0);
    EXPECT_EQ(title.rfind("Hollowbrake | FPS = ", 0), 0u) << "no frame statistics, the race is not running: " << title;
    ASSERT_TRUE(game.pressUntilExit(window, "Escape", 2.0, 30.0)) << "Escape did not end the game";
    EXPECT_EQ(game.exitStatus(), 0) << game.standardError();

    // A cut that still compiles (it ends between two functions) lacks main,
    // which the link finds: either way the broken file is named, and a
    // failed compile is told in the file's own lines.
    const std::string errors = game.standardError();
    const std::string path = "resources/" + brokenFile;
    // The report may name the pieces the stage includes ("Shader <file> (with
    // <pieces>) failed to compile; ..."); the file's own line follows it.
    const std::string compileEnd = " failed to compile; the objects drawn with it are left out\n" + path + ":";
    const size_t reportStart = errors.find("Shader " + path + " ");
    const size_t reportEnd = reportStart == std::string::npos ? std::string::npos : errors.find('\n', reportStart);
    const size_t lineEnding = compileEnd.find('\n') + 1; // " failed ... left out\n"
    const bool compileFailure = reportEnd != std::string::npos && reportEnd + 1 >= reportStart + lineEnding &&
                                errors.compare(reportEnd + 1 - lineEnding, compileEnd.size(), compileEnd) == 0;
    const bool linkFailure =
        errors.find("Program of resources/shaders/ShadowMapping.vertexshader and " + path +
                    " failed to link; the objects drawn with it are left out\n") != std::string::npos;
    EXPECT_TRUE(compileFailure || linkFailure) << errors;
    if (GetParam().empty)
        EXPECT_TRUE(compileFailure) << errors;
    // The driver's own log stays on standard output as before.
    if (compileFailure)
        EXPECT_NE(game.standardOutput().find("Compiling shader : " + path + "\n0:"), std::string::npos)
            << game.standardOutput();
}

INSTANTIATE_TEST_SUITE_P(ShadowMappingFragmentShader, BrokenShadingProgram,
                         ::testing::Values(BrokenCase{"CutInHalf", false}, BrokenCase{"Empty", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
