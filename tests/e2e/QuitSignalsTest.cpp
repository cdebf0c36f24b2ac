// Ending the real game from outside, as a terminal (Ctrl+C), a desktop
// ("end program", SIGTERM) or a shell pipe does: it shuts down through deinit
// at any moment, and what it printed is never lost.
#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameProcess.h"
#include "TestSupport.h"

using testsupport::GameProcess;

namespace {

constexpr double startSeconds = 120.0;
// How soon after the signal the game must have ended.
constexpr double quitSeconds = 2.0;

// Where the game is when the signal arrives.
enum class Moment {
    WindowOpening,   // just after the first line: audio and the window start
    CourseLoading,   // while the course's meshes are read
    Race,            // the race runs
    MissingFilePause // a loader waits for Enter after a missing file
};

struct QuitCase {
    const char* name;
    int signal;
    Moment moment;
};

class QuitSignal : public ::testing::TestWithParam<QuitCase> {};

// True when `lines` appear in `output` in this order.
bool inOrder(const std::string& output, const std::vector<std::string>& lines) {
    size_t from = 0;
    for (const std::string& line : lines) {
        const size_t at = output.find(line + "\n", from);
        if (at == std::string::npos)
            return false;
        from = at + line.size();
    }
    return true;
}

TEST_P(QuitSignal, EndsTheGameThroughDeinitWithStatusZero) {
    const QuitCase& c = GetParam();
    testsupport::TempDir folder;
    GameProcess::Options options;
    if (c.moment == Moment::MissingFilePause) {
        // The ground is missing and nobody presses Enter.
        testsupport::linkResourcesExcept(folder, "models/ground.obj");
        options.workingDirectory = folder.path();
        options.silentConsole = true;
    }
    GameProcess game(options);

    switch (c.moment) {
    case Moment::WindowOpening:
        ASSERT_TRUE(game.waitForOutput("Brisvane init start\n", startSeconds));
        break;
    case Moment::CourseLoading:
        ASSERT_TRUE(game.waitForOutput("Loading OBJ file resources/models/ground.obj", startSeconds));
        break;
    case Moment::Race:
        ASSERT_FALSE(game.waitForWindow(startSeconds).empty()) << game.standardError();
        ASSERT_TRUE(game.waitForOutput("Brisvane run start", startSeconds));
        testsupport::sleepSeconds(1.0);
        break;
    case Moment::MissingFilePause:
        ASSERT_TRUE(game.waitForOutput("Impossible to open the file", startSeconds)) << game.standardOutput();
        // It really waits: the pause is what the signal has to end.
        EXPECT_FALSE(game.waitForExit(1.0));
        EXPECT_EQ(game.standardOutput().find("Brisvane init end"), std::string::npos);
        break;
    }

    game.sendSignal(c.signal);
    ASSERT_TRUE(game.waitForExit(quitSeconds)) << "the game did not end within " << quitSeconds << " s";
    EXPECT_EQ(game.exitStatus(), 0) << game.standardError();
    const std::string output = game.standardOutput();
    EXPECT_TRUE(inOrder(output, {"Brisvane init start", "Brisvane init end", "Brisvane run start",
                                 "Brisvane run end", "Brisvane deinit start", "Brisvane deinit end"}))
        << output;
}

INSTANTIATE_TEST_SUITE_P(
    AnyMoment, QuitSignal,
    ::testing::Values(QuitCase{"InterruptWhileTheWindowOpens", SIGINT, Moment::WindowOpening},
                      QuitCase{"TerminateWhileTheWindowOpens", SIGTERM, Moment::WindowOpening},
                      QuitCase{"InterruptWhileTheCourseLoads", SIGINT, Moment::CourseLoading},
                      QuitCase{"TerminateWhileTheCourseLoads", SIGTERM, Moment::CourseLoading},
                      QuitCase{"InterruptDuringTheRace", SIGINT, Moment::Race},
                      QuitCase{"TerminateDuringTheRace", SIGTERM, Moment::Race},
                      QuitCase{"InterruptDuringTheMissingFilePause", SIGINT, Moment::MissingFilePause},
                      QuitCase{"TerminateDuringTheMissingFilePause", SIGTERM, Moment::MissingFilePause}),
    [](const auto& info) { return std::string(info.param.name); });

// `hollowbrake | head -1`: once head has its line and the pipe is closed, the
// game's further lines go nowhere, and it plays on until Escape.
TEST(ClosedOutput, TheGameRunsOnAndQuitsOnEscape) {
    GameProcess::Options options;
    options.outputThroughHeadOne = true;
    GameProcess game(options);
    const std::string window = game.waitForWindow(startSeconds);
    ASSERT_FALSE(window.empty()) << game.standardError();
    // Loading has printed dozens of lines into the closed pipe by now.
    EXPECT_FALSE(game.waitForExit(3.0)) << "the game ended when its output was closed, status "
                                        << game.exitStatus();
    ASSERT_TRUE(game.pressUntilExit(window, "Escape", 2.0, 30.0)) << "Escape did not end the game";
    EXPECT_EQ(game.exitStatus(), 0) << game.standardError();
    EXPECT_EQ(game.standardOutput(), "Brisvane init start\n");
}

// Killed outright while loading, the game leaves every line it printed until
// then: the log names the file it was busy with.
TEST(KilledWhileLoading, EveryLinePrintedBeforeTheKillIsKept) {
    GameProcess game(GameProcess::Options{});
    ASSERT_TRUE(game.waitForOutput("Loading OBJ file resources/models/ground.obj...\n", startSeconds))
        << game.standardOutput();
    game.sendSignal(SIGKILL);
    ASSERT_TRUE(game.waitForExit(5.0));
    EXPECT_EQ(game.exitStatus(), 128 + SIGKILL);
    const std::string output = game.standardOutput();
    // The lines before the ground's, in the order loading prints them.
    EXPECT_TRUE(inOrder(output, {"Brisvane init start", "Linking program",
                                 "Compiling shader : resources/shaders/DepthRTT.vertexshader",
                                 "Compiling shader : resources/shaders/ShadowMapping.fragmentshader",
                                 "Reading image resources/texures/ground_texture.bmp",
                                 "Loading OBJ file resources/models/ground.obj..."}))
        << output;
}

} // namespace
