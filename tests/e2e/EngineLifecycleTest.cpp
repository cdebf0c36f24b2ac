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

// Starts the game, checks its window size, then quits with Escape.
struct WindowCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* expectedSize;
    const char* expectedStdout; // a piece of standard output, or ""
    const char* expectedStderr; // a piece of standard error, or ""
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
    EXPECT_NE(game.standardOutput().find(c.expectedStdout), std::string::npos) << game.standardOutput();
    EXPECT_NE(game.standardError().find(c.expectedStderr), std::string::npos) << game.standardError();
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, GameWindow,
    ::testing::Values(
        WindowCase{"NoArguments", {}, "1024x768", lifecycle, ""},
        WindowCase{"WidthAndHeight", {"800", "600"}, "800x600", lifecycle, ""},
        WindowCase{"InvalidHeight", {"800", "abc", "75"}, "800x768", "Invalid argument: invalid stoi argument\n", ""},
        WindowCase{"OutOfRangeRefresh", {"800", "600", "99999999999"}, "800x600", lifecycle,
                   "Out of Range error: stoi argument out of range\n"}),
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

TEST(GameStartupFailure, NoDisplayReportsAllThreeFailuresInOrder) {
    GameProcess::Options options;
    options.unsetVariables = {"DISPLAY", "WAYLAND_DISPLAY"};
    GameProcess game(options);
    ASSERT_TRUE(game.waitForExit(60.0));
    EXPECT_EQ(game.exitStatus(), 1) << "a crash shows as 128 + signal";
    EXPECT_EQ(game.standardError(), "Failed to initialize GLFW\n"
                                    "Failed to open GLFW window. If you have an Intel GPU, they are not 3.3 "
                                    "compatible.\n"
                                    "Failed to initialize GLEW\n");
    const std::string out = game.standardOutput();
    EXPECT_EQ(out.find("Brisvane run"), std::string::npos);
    expectInOrder(out, {"Brisvane init start", "Brisvane deinit start", "Brisvane deinit end"});
}

} // namespace
