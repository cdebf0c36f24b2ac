#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameProcess.h"

using testsupport::GameProcess;

namespace {

const char* const lifecycle = "Brisvane init start\n";

// The lifecycle lines in the order a successful run writes them.
const std::vector<std::string> fullRunLines{"Brisvane init start", "Brisvane init end", "Brisvane run start",
                                            "Brisvane run end", "Brisvane deinit start", "Brisvane deinit end"};

// Positions of each line in the output; -1 when missing.
std::vector<long> positionsOf(const std::string& output, const std::vector<std::string>& lines) {
    std::vector<long> positions;
    for (const auto& line : lines) {
        const size_t at = output.find(line + "\n");
        positions.push_back(at == std::string::npos ? -1 : static_cast<long>(at));
    }
    return positions;
}

void expectInOrder(const std::string& output, const std::vector<std::string>& lines) {
    const std::vector<long> positions = positionsOf(output, lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_GE(positions[i], 0) << "missing \"" << lines[i] << "\" in:\n" << output;
        if (i > 0) {
            EXPECT_LT(positions[i - 1], positions[i]) << lines[i - 1] << " / " << lines[i];
        }
    }
}

// Whether `text` holds `piece`; an empty piece means that nothing at all is
// expected, so then the text must be empty.
::testing::AssertionResult holdsPiece(const std::string& text, const std::string& piece) {
    if (piece.empty() ? text.empty() : text.find(piece) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (piece.empty() ? "expected no output, got:\n"
                                                           : "expected \"" + piece + "\" in:\n")
                                         << text;
}

// Waits for the game's window and race, then quits with Escape: status 0
// and every lifecycle line in order.
void raceThenQuitWithEscape(GameProcess& game) {
    const std::string window = game.waitForWindow(60.0);
    ASSERT_FALSE(window.empty()) << "no window; stderr:\n" << game.standardError();
    ASSERT_TRUE(game.waitForOutput("Brisvane run start", 60.0)) << game.standardOutput();
    ASSERT_TRUE(game.pressUntilExit(window, "Escape", 2.0, 30.0)) << "Escape did not end the game";
    EXPECT_EQ(game.exitStatus(), 0) << game.standardError();
    expectInOrder(game.standardOutput(), fullRunLines);
}

// Starts the game, checks its window size, then quits with Escape. How each
// command line is read is tested case by case in the unit tests of the launch
// settings; these runs show what only the real program can: the window opens
// at the size read, a message about an argument reaches the real output, and
// Escape ends the run with status 0. (Odd command lines follow below.)
struct WindowCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* expectedSize;
    const char* expectedStdout; // a piece of standard output, or "" for no output
    const char* expectedStderr; // a piece of standard error, or "" for none
};

class GameWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(GameWindow, OpensAtTheRightSizeAndQuitsOnEscape) {
    const WindowCase& c = GetParam();
    GameProcess::Options options;
    options.arguments = c.arguments;
    GameProcess game(options);
    const std::string window = game.waitForWindow(60.0);
    ASSERT_FALSE(window.empty()) << "no window; stderr:\n" << game.standardError();
    ASSERT_TRUE(game.waitForOutput("Brisvane run start", 60.0)) << game.standardOutput();
    EXPECT_EQ(game.windowSize(window), c.expectedSize);

    ASSERT_TRUE(game.pressUntilExit(window, "Escape", 2.0, 30.0)) << "Escape did not end the game";
    EXPECT_EQ(game.exitStatus(), 0) << game.standardError();
    expectInOrder(game.standardOutput(), fullRunLines);
    EXPECT_TRUE(holdsPiece(game.standardOutput(), c.expectedStdout));
    EXPECT_TRUE(holdsPiece(game.standardError(), c.expectedStderr));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, GameWindow,
    ::testing::Values(
        WindowCase{"NoArguments", {}, "1024x768", lifecycle, ""},
        WindowCase{"InvalidHeight", {"800", "abc", "75"}, "800x768", "Invalid argument: invalid stoi argument\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Odd command lines, as a new user might type them: the game either starts
// and quits on Escape, or refuses with a message on standard error and exit
// status 1. It never aborts or crashes.
struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* expectedSize;   // "" when the game must refuse to start
    const char* expectedStderr; // a piece of standard error, or "" for none
};

const char* const cannotOpen = "Failed to open GLFW window. If you have an Intel GPU, they are not 3.3 compatible.\n";
const char* const outOfRange = "Out of Range error: stoi argument out of range\n";
const char* const tooLarge = " is larger than the graphics driver can draw (at most ";

class OddCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(OddCommandLine, StartsOrRefusesWithAMessageButNeverCrashes) {
    const CommandLineCase& c = GetParam();
    GameProcess::Options options;
    options.arguments = c.arguments;
    GameProcess game(options);
    if (*c.expectedSize == '\0') {
        ASSERT_TRUE(game.waitForExit(60.0)) << "did not refuse; stdout:\n" << game.standardOutput();
        EXPECT_EQ(game.exitStatus(), 1) << "a crash shows as 128 + signal; stderr:\n" << game.standardError();
        EXPECT_EQ(game.standardOutput().find("Brisvane run start"), std::string::npos);
        expectInOrder(game.standardOutput(), {"Brisvane init start", "Brisvane deinit start", "Brisvane deinit end"});
    } else {
        const std::string window = game.waitForWindow(60.0);
        ASSERT_FALSE(window.empty()) << "no window; status " << game.exitStatus() << ", stderr:\n"
                                     << game.standardError();
        ASSERT_TRUE(game.waitForOutput("Brisvane run start", 120.0)) << game.standardOutput() << game.standardError();
        EXPECT_EQ(game.windowSize(window), c.expectedSize);
        ASSERT_TRUE(game.pressUntilExit(window, "Escape", 2.0, 30.0)) << "Escape did not end the game";
        EXPECT_EQ(game.exitStatus(), 0) << game.standardError();
        expectInOrder(game.standardOutput(), fullRunLines);
    }
    EXPECT_TRUE(holdsPiece(game.standardError(), c.expectedStderr));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, OddCommandLine,
    ::testing::Values(
        CommandLineCase{"NegativeSize", {"-320", "-240"}, "", cannotOpen},
        CommandLineCase{"NegativeHeight", {"320", "-1"}, "", cannotOpen},
        CommandLineCase{"ZeroHeight", {"320", "0"}, "", cannotOpen},
        CommandLineCase{"SmallestInt", {"-2147483648", "240"}, "", cannotOpen},
        CommandLineCase{"HexadecimalReadsAsZero", {"0x140", "0xF0"}, "", cannotOpen},
        CommandLineCase{"WiderThanTheDriverDraws", {"16385", "240"}, "", tooLarge},
        CommandLineCase{"FarWiderThanTheDriverDraws", {"100000", "240"}, "", tooLarge},
        CommandLineCase{"TallerThanTheDriverDraws", {"240", "65536"}, "", tooLarge},
        CommandLineCase{"LargestInt", {"2147483647", "2147483647"}, "", tooLarge},
        CommandLineCase{"OnePixel", {"1", "1"}, "1x1", ""},
        CommandLineCase{"ExponentReadsAsItsLeadingDigits", {"3e2", "2e2", "60", "0", "4"}, "3x2", ""},
        CommandLineCase{"BeyondTheLargestIntKeepsTheDefaults", {"2147483648", "240"}, "1024x768", outOfRange},
        CommandLineCase{"ZeroPlayers", {"320", "240", "60", "0", "0"}, "320x240", ""},
        CommandLineCase{"FivePlayers", {"320", "240", "60", "0", "5"}, "320x240", ""},
        CommandLineCase{"MinusOnePlayers", {"320", "240", "60", "0", "-1"}, "320x240", ""},
        CommandLineCase{"HugePlayerCount", {"320", "240", "60", "0", "99999999999"}, "320x240", outOfRange},
        CommandLineCase{"MoreThanFiveArguments", {"320", "240", "60", "0", "3", "7", "x", "-9"}, "320x240", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Start-up failures: messages on standard error, status 1, no run, clean shut-down.
TEST(GameStartupFailure, ZeroWidthCannotOpenTheWindow) {
    GameProcess::Options options;
    options.arguments = {"0", "600"};
    GameProcess game(options);
    ASSERT_TRUE(game.waitForExit(60.0));
    EXPECT_EQ(game.exitStatus(), 1);
    EXPECT_NE(game.standardError().find(
                  "Failed to open GLFW window. If you have an Intel GPU, they are not 3.3 compatible.\n"),
              std::string::npos)
        << game.standardError();
    const std::string out = game.standardOutput();
    EXPECT_EQ(out.find("Brisvane run start"), std::string::npos);
    expectInOrder(out, {"Brisvane init start", "Brisvane deinit start", "Brisvane deinit end"});
}

// The standard error lines, each given by its start: the engine's line about
// the failed step, followed by what GLFW itself said.
struct StartupFailureCase {
    const char* name;
    std::vector<std::string> unsetVariables;
    std::map<std::string, std::string> environment;
    std::vector<std::string> errorLineStarts;
};

class StartupFailure : public ::testing::TestWithParam<StartupFailureCase> {};

TEST_P(StartupFailure, NamesGlfwsReasonAfterEachFailedStep) {
    const StartupFailureCase& c = GetParam();
    GameProcess::Options options;
    options.unsetVariables = c.unsetVariables;
    for (const auto& [name, value] : c.environment)
        options.environment[name] = value;
    GameProcess game(options);
    ASSERT_TRUE(game.waitForExit(60.0));
    EXPECT_EQ(game.exitStatus(), 1) << "a crash shows as 128 + signal";

    std::vector<std::string> lines;
    std::istringstream error(game.standardError());
    for (std::string line; std::getline(error, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), c.errorLineStarts.size()) << game.standardError();
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind(c.errorLineStarts[i], 0), 0u) << "line " << i + 1 << ":\n" << game.standardError();

    const std::string out = game.standardOutput();
    EXPECT_EQ(out.find("Brisvane run"), std::string::npos);
    expectInOrder(out, {"Brisvane init start", "Brisvane deinit start", "Brisvane deinit end"});
}

const char* const windowFailure =
    "Failed to open GLFW window. If you have an Intel GPU, they are not 3.3 compatible.";

INSTANTIATE_TEST_SUITE_P(
    Causes, StartupFailure,
    ::testing::Values(
        // Without a display all three steps fail, GLFW's own first.
        StartupFailureCase{"NoDisplay",
                           {"DISPLAY", "WAYLAND_DISPLAY"},
                           {},
                           {"Failed to initialize GLFW",
                            "GLFW error 0x00010008: X11: The DISPLAY environment variable is missing", windowFailure,
                            "Failed to initialize GLEW"}},
        // The music opens beside the window, but a device that fails to
        // open is still reported first, as the first step that failed.
        StartupFailureCase{"NoDisplayNorSoundDevice",
                           {"DISPLAY", "WAYLAND_DISPLAY"},
                           {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", "/nonexistent-folder/played.raw"}},
                           {"Couldn't open audio: ", "Failed to initialize GLFW",
                            "GLFW error 0x00010008: X11: The DISPLAY environment variable is missing", windowFailure,
                            "Failed to initialize GLEW"}},
        // A driver that offers OpenGL 3.2 at most.
        StartupFailureCase{"OpenGl32Driver",
                           {},
                           {{"MESA_GL_VERSION_OVERRIDE", "3.2"}},
                           {windowFailure, "GLFW error 0x00010007: GLX: Failed to create context",
                            "Failed to initialize GLEW"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A driver without S3TC would draw the DDS dust as dark blotches: the game
// says so, decompresses it, and plays as usual.
TEST(DriverWithoutS3tc, IsReportedAndTheGamePlays) {
    GameProcess::Options options;
    options.arguments = {"320", "240"};
    options.environment["MESA_EXTENSION_OVERRIDE"] = "-GL_EXT_texture_compression_s3tc";
    GameProcess game(options);
    ASSERT_NO_FATAL_FAILURE(raceThenQuitWithEscape(game));
    EXPECT_EQ(game.standardError(),
              "The graphics driver has no S3TC texture compression (GL_EXT_texture_compression_s3tc): DDS images "
              "are decompressed while loading\n");
}

} // namespace

// HOLLOWBRAKE_RENDER_SCALE that is neither "auto" nor a scale: the game says
// so on standard error, lets the frame time choose the scale, and races and
// quits as usual (four players, so the views are drawn at reduced scales on a
// slow machine).
TEST(RenderScaleSetting, AValueThatIsNotAScaleIsReportedAndTheGameRunsGoverned) {
    GameProcess::Options options;
    options.arguments = {"320", "240", "60", "0", "4"};
    options.environment["HOLLOWBRAKE_RENDER_SCALE"] = "half";
    GameProcess game(options);
    ASSERT_NO_FATAL_FAILURE(raceThenQuitWithEscape(game));
    EXPECT_NE(game.standardError().find("HOLLOWBRAKE_RENDER_SCALE=\"half\" is neither \"auto\" nor a number from 0.1 "
                                        "to 1; the render scale follows the frame time\n"),
              std::string::npos)
        << game.standardError();
}
