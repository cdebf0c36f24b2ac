// The installed game: `cmake --install` into a throw-away root (DESTDIR) gives
// a launcher on the PATH's bin folder that starts the game from any working
// folder, a desktop entry and icons; `cpack -G DEB` packs the same files with
// the libraries the program needs as dependencies.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameProcess.h"
#include "TestPaths.h"
#include "TestSupport.h"

using testsupport::GameProcess;
using testsupport::TempDir;

namespace {

// What an installation holds, relative to its prefix.
const std::vector<std::string> installedFiles{
    "bin/hollowbrake",
    "lib/hollowbrake/hollowbrake",
    "share/hollowbrake/resources/models/ground.obj",
    "share/hollowbrake/resources/shaders/ShadowMapping.fragmentshader",
    "share/hollowbrake/resources/texures/ground_texture.bmp",
    "share/hollowbrake/resources/texures/dustParticle.DDS",
    "share/hollowbrake/resources/sounds/tundel_sheep_version.wav",
    "share/applications/hollowbrake.desktop",
    "share/icons/hicolor/16x16/apps/hollowbrake.png",
    "share/icons/hicolor/48x48/apps/hollowbrake.png",
    "share/icons/hicolor/256x256/apps/hollowbrake.png",
};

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
    EXPECT_TRUE(isExecutable(prefix + "bin/hollowbrake"));
    EXPECT_TRUE(isExecutable(prefix + "lib/hollowbrake/hollowbrake"));
    EXPECT_FALSE(std::filesystem::exists(prefix + "share/hollowbrake/resources/.generated"))
        << "the build's stamp file is not the game's";

    // The menu finds the launcher by its name on the PATH and the icon by its theme name.
    const std::string entry = testsupport::readFile(prefix + "share/applications/hollowbrake.desktop");
    EXPECT_EQ(desktopValue(entry, "Type"), "Application");
    EXPECT_EQ(desktopValue(entry, "Name"), "Hollowbrake");
    EXPECT_EQ(desktopValue(entry, "Exec"), "hollowbrake");
    EXPECT_EQ(desktopValue(entry, "Icon"), "hollowbrake");
    EXPECT_NE(desktopValue(entry, "Categories").find("Game;"), std::string::npos);

    // Started from a folder that holds no resources, with the five arguments passed through.
    const TempDir elsewhere;
    GameProcess::Options options;
    options.program = prefix + "bin/hollowbrake";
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
    std::filesystem::remove_all(root.path() + "/usr/share/hollowbrake/resources");
    const std::string log = root.file("launch.log");
    EXPECT_EQ(runLogged("'" + root.path() + "/usr/bin/hollowbrake'", log), 1);
    const std::string output = testsupport::readFile(log);
    EXPECT_NE(output.find("the game is not installed completely"), std::string::npos) << output;
    EXPECT_NE(output.find(root.path() + "/usr/share/hollowbrake/resources"), std::string::npos) << output;
}

TEST(Install, TheDebianPackageHoldsTheGameAndDependsOnItsLibraries) {
    const TempDir out;
    ASSERT_EQ(runLogged("cd '" HOLLOWBRAKE_BUILD_DIR "' && cpack -G DEB -B '" + out.path() + "'", out.file("cpack.log")),
              0)
        << testsupport::readFile(out.file("cpack.log"));
    std::string package;
    for (const auto& entry : std::filesystem::directory_iterator(out.path()))
        if (entry.path().extension() == ".deb")
            package = entry.path().string();
    ASSERT_FALSE(package.empty()) << testsupport::readFile(out.file("cpack.log"));
    EXPECT_EQ(std::filesystem::path(package).filename().string().rfind("hollowbrake_", 0), 0u) << package;

    ASSERT_EQ(runLogged("dpkg-deb -I '" + package + "'", out.file("info.txt")), 0);
    const std::string info = testsupport::readFile(out.file("info.txt"));
    EXPECT_NE(info.find("Package: hollowbrake\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Section: games\n"), std::string::npos) << info;
    const size_t dependsAt = info.find("Depends: ");
    ASSERT_NE(dependsAt, std::string::npos) << info;
    const std::string depends = info.substr(dependsAt, info.find('\n', dependsAt) - dependsAt);
    // The libraries the program links, and an OpenGL to draw with when the
    // machine has no other: Mesa's, with its software driver.
    for (const char* library : {"libglfw3", "libglew", "libbullet", "libsdl2", "libsquish", "libopengl0", "libglx0",
                                "libstdc++6", "libglx-mesa0", "libgl1-mesa-dri"})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " missing from " << depends;

    ASSERT_EQ(runLogged("dpkg-deb -c '" + package + "'", out.file("contents.txt")), 0);
    const std::string contents = testsupport::readFile(out.file("contents.txt"));
    for (const std::string& file : installedFiles)
        EXPECT_NE(contents.find(" ./usr/" + file + "\n"), std::string::npos) << file << " missing from the package";
    EXPECT_EQ(contents.find(".generated"), std::string::npos);
    EXPECT_EQ(contents.find(HOLLOWBRAKE_BUILD_DIR), std::string::npos) << "the package names the build folder";
}

} // namespace
