// The installed game: `cmake --install` into a throw-away root (DESTDIR) gives
// a launcher in the games folder on the PATH that starts the game from any
// working folder, a desktop entry, icons and the manual page. The Debian
// package of the same files is PackageTest's.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameProcess.h"
#include "InstalledLayout.h"
#include "TestPaths.h"
#include "TestSupport.h"

using testsupport::GameProcess;
using testsupport::installedFiles;
using testsupport::TempDir;

namespace {

// Runs a shell command with its output kept in `log`; returns its exit status.
int runLogged(const std::string& command, const std::string& log) {
    const int status = std::system((command + " > '" + log + "' 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool isExecutable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// The value of `key` in a desktop entry's text, or "" when it has none.
std::string desktopValue(const std::string& entry, const std::string& key) {
    std::istringstream lines(entry);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return "";
}

// Positions of each lifecycle line in `output`, in the order a whole run
// writes them; true when every one is there, in order.
bool hasLifecycleInOrder(const std::string& output) {
    size_t at = 0;
    for (const char* line : {"Brisvane init start", "Brisvane init end", "Brisvane run start", "Brisvane run end",
                             "Brisvane deinit start", "Brisvane deinit end"}) {
        at = output.find(std::string(line) + "\n", at);
        if (at == std::string::npos)
            return false;
    }
    return true;
}

TEST(Install, TheLauncherStartsTheInstalledGameFromAnyFolder) {
    const TempDir root;
    ASSERT_EQ(runLogged("DESTDIR='" + root.path() + "' cmake --install '" HOLLOWBRAKE_BUILD_DIR "' --prefix /usr",
                        root.file("install.log")),
              0)
        << testsupport::readFile(root.file("install.log"));
    const std::string prefix = root.path() + "/usr/";
    for (const std::string& file : installedFiles)
        EXPECT_TRUE(std::filesystem::is_regular_file(prefix + file)) << file;
    EXPECT_TRUE(isExecutable(prefix + testsupport::installedLauncher));
    EXPECT_TRUE(isExecutable(prefix + testsupport::installedProgram));
    EXPECT_FALSE(std::filesystem::exists(prefix + testsupport::installedResources + "/.generated"))
        << "the build's stamp file is not the game's";

    // The menu finds the launcher by its name on the PATH and the icon by its theme name.
    const std::string entry = testsupport::readFile(prefix + testsupport::installedDesktopEntry);
    EXPECT_EQ(desktopValue(entry, "Type"), "Application");
    EXPECT_EQ(desktopValue(entry, "Name"), "Hollowbrake");
    EXPECT_EQ(desktopValue(entry, "Exec"), "hollowbrake");
    EXPECT_EQ(desktopValue(entry, "Icon"), "hollowbrake");
    EXPECT_NE(desktopValue(entry, "Categories").find("Game;"), std::string::npos);

    // Started from a folder that holds no resources, with the five arguments passed through.
    const TempDir elsewhere;
    GameProcess::Options options;
    options.program = prefix + testsupport::installedLauncher;
    options.workingDirectory = elsewhere.path();
    options.arguments = {"640", "480", "60", "0", "2"}; // width, height, refresh, windowed, two players
    GameProcess game(options);
    const std::string window = game.waitForWindow(60.0);
    ASSERT_FALSE(window.empty()) << "no window; stderr:\n" << game.standardError();
    EXPECT_EQ(game.windowSize(window), "640x480");
    ASSERT_TRUE(game.waitForOutput("Brisvane run start", 60.0)) << game.standardOutput();
    ASSERT_TRUE(game.pressUntilExit(window, "Escape", 2.0, 30.0)) << "Escape did not end the game";
    EXPECT_EQ(game.exitStatus(), 0) << game.standardError();
    EXPECT_TRUE(hasLifecycleInOrder(game.standardOutput())) << game.standardOutput();
    EXPECT_EQ(game.standardOutput().find("Impossible to open"), std::string::npos) << game.standardOutput();
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path())) << "the game wrote into the folder it was started from";
}

TEST(Install, TheLauncherSaysWhatIsMissingFromAnIncompleteInstallation) {
    const TempDir root;
    ASSERT_EQ(runLogged("DESTDIR='" + root.path() + "' cmake --install '" HOLLOWBRAKE_BUILD_DIR "' --prefix /usr",
                        root.file("install.log")),
              0);
    const std::string prefix = root.path() + "/usr/";
    std::filesystem::remove_all(prefix + testsupport::installedResources);
    const std::string log = root.file("launch.log");
    EXPECT_EQ(runLogged("'" + prefix + testsupport::installedLauncher + "'", log), 1);
    const std::string output = testsupport::readFile(log);
    EXPECT_NE(output.find("the game is not installed completely"), std::string::npos) << output;
    EXPECT_NE(output.find(prefix + testsupport::installedResources), std::string::npos) << output;
}

} // namespace
