// The Debian package, as a distribution would judge it: `cpack -G DEB` packs
// the installed files under /usr with the libraries the program needs as
// dependencies, lintian finds no error and no warning in it, and the manual
// page, the AppStream metadata and the desktop entry it ships pass their own
// checkers. The package is built once for all of these tests (this program
// runs as one ctest test) and unpacked into a folder to read its files.
#include <fnmatch.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InstalledLayout.h"
#include "TestPaths.h"
#include "TestSupport.h"

using testsupport::installedFiles;
using testsupport::TempDir;

namespace {

// Runs a shell command with its standard output in `out` and its standard
// error in `err` (the same file when they are equal); returns its exit status.
int runLogged(const std::string& command, const std::string& out, const std::string& err) {
    const std::string redirect = out == err ? " > '" + out + "' 2>&1" : " > '" + out + "' 2> '" + err + "'";
    const int status = std::system((command + redirect).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int runLogged(const std::string& command, const std::string& log) { return runLogged(command, log, log); }

// The lines of `text` that start with `prefix`.
std::vector<std::string> linesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

// The package built from this build folder and its unpacked files.
struct BuiltPackage {
    TempDir folder;
    std::string deb;      // empty when cpack made none
    std::string cpackLog;
    std::string root;     // the unpacked files: root + "/usr/..."

    BuiltPackage() {
        const std::string log = folder.file("cpack.log");
        const int status =
            runLogged("cd '" HOLLOWBRAKE_BUILD_DIR "' && cpack -G DEB -B '" + folder.path() + "/out'", log);
        cpackLog = "cpack exited with " + std::to_string(status) + ":\n" + testsupport::readFile(log);
        if (status != 0)
            return;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path() + "/out"))
            if (entry.path().extension() == ".deb")
                deb = entry.path().string();
        root = folder.file("root");
        if (!deb.empty() && runLogged("dpkg-deb -x '" + deb + "' '" + root + "'", folder.file("unpack.log")) != 0)
            cpackLog += "dpkg-deb -x failed:\n" + testsupport::readFile(folder.file("unpack.log"));
    }
};

class Package : public ::testing::Test {
protected:
    static void SetUpTestSuite() { built = std::make_unique<BuiltPackage>(); }
    static void TearDownTestSuite() { built.reset(); }

    void SetUp() override {
        ASSERT_FALSE(built->deb.empty()) << built->cpackLog;
        ASSERT_TRUE(std::filesystem::is_directory(built->root + "/usr")) << built->cpackLog;
    }

    static const std::string& deb() { return built->deb; }
    // The folder the package is unpacked in, and where `path` (relative to
    // /usr) is in it.
    static const std::string& unpackedRoot() { return built->root; }
    static std::string unpacked(const std::string& path) { return built->root + "/usr/" + path; }
    // A file for a command's output, in a folder of this test's own.
    std::string log(const std::string& name) const { return scratch.file(name); }

private:
    static std::unique_ptr<BuiltPackage> built;
    TempDir scratch;
};

std::unique_ptr<BuiltPackage> Package::built;

TEST_F(Package, HoldsTheGameAndDependsOnItsLibraries) {
    EXPECT_EQ(std::filesystem::path(deb()).filename().string().rfind("hollowbrake_", 0), 0u) << deb();

    ASSERT_EQ(runLogged("dpkg-deb -I '" + deb() + "'", log("info.txt")), 0);
    const std::string info = testsupport::readFile(log("info.txt"));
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

    ASSERT_EQ(runLogged("dpkg-deb -c '" + deb() + "'", log("contents.txt")), 0);
    const std::string contents = testsupport::readFile(log("contents.txt"));
    for (const std::string& file : installedFiles)
        EXPECT_NE(contents.find(" ./usr/" + file + "\n"), std::string::npos) << file << " missing from the package";
    EXPECT_EQ(contents.find(".generated"), std::string::npos);
    EXPECT_EQ(contents.find(HOLLOWBRAKE_BUILD_DIR), std::string::npos) << "the package names the build folder";
}

// Lintian is the check Debian runs on every package it takes: the games
// folders, the copyright file, the changelog, the manual page, compressed
// files, permissions, the description's layout and more.
TEST_F(Package, LintianFindsNoErrorOrWarning) {
    const int status = runLogged("lintian --fail-on error,warning '" + deb() + "'", log("lintian.txt"));
    const std::string report = testsupport::readFile(log("lintian.txt"));
    EXPECT_EQ(status, 0) << report;
    EXPECT_TRUE(linesStartingWith(report, "E: ").empty()) << report;
    EXPECT_TRUE(linesStartingWith(report, "W: ").empty()) << report;
}

TEST_F(Package, TheManualPageRendersWithoutWarningsAndDescribesTheInstalledGame) {
    const std::string page = unpacked(testsupport::installedManualPage);
    ASSERT_TRUE(std::filesystem::is_regular_file(page)) << page;

    // How lintian checks manual pages: groff's warnings end up on standard error.
    const int checked = runLogged("LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z '" +
                                      page + "'",
                                  "/dev/null", log("warnings.txt"));
    EXPECT_EQ(checked, 0);
    EXPECT_EQ(testsupport::readFile(log("warnings.txt")), "");

    ASSERT_EQ(runLogged("LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l '" + page + "'", log("page.txt"),
                        log("page-errors.txt")),
              0)
        << testsupport::readFile(log("page-errors.txt"));
    const std::string text = testsupport::readFile(log("page.txt"));
    size_t at = 0;
    for (const char* section :
         {"NAME", "SYNOPSIS", "DESCRIPTION", "ARGUMENTS", "CONTROLS", "ENVIRONMENT", "FILES", "EXIT STATUS"}) {
        const size_t found = text.find("\n" + std::string(section) + "\n", at);
        EXPECT_NE(found, std::string::npos) << section << " missing or out of order in\n" << text;
        if (found != std::string::npos)
            at = found;
    }
    EXPECT_NE(text.find("hollowbrake - "), std::string::npos) << "the NAME line gives the name and what it is";
    for (const char* variable : {"HOLLOWBRAKE_RENDER_SCALE", "SDL_GAMECONTROLLERCONFIG"})
        EXPECT_NE(text.find(variable), std::string::npos) << variable;

    // The files it names are where the package puts them.
    for (const std::string& file :
         {testsupport::installedLauncher, testsupport::installedProgram, testsupport::installedResources}) {
        EXPECT_NE(text.find("/usr/" + file), std::string::npos) << "/usr/" << file << " not named";
        EXPECT_TRUE(std::filesystem::exists(unpacked(file))) << file;
    }
}

TEST_F(Package, TheSoftwareCentreEntryAndTheMenuEntryAreValid) {
    const std::string metainfo = unpacked(testsupport::installedMetainfo);
    const std::string entry = unpacked(testsupport::installedDesktopEntry);
    ASSERT_TRUE(std::filesystem::is_regular_file(metainfo)) << metainfo;
    ASSERT_TRUE(std::filesystem::is_regular_file(entry)) << entry;

    // --strict fails on warnings too; pedantic hints are shown but pass.
    EXPECT_EQ(runLogged("appstreamcli validate --no-net --strict --pedantic '" + metainfo + "'", log("metainfo.txt")), 0)
        << testsupport::readFile(log("metainfo.txt"));
    // The metadata with its desktop entry and icon, as a software centre
    // collects them from the installed tree.
    EXPECT_EQ(runLogged("appstreamcli validate-tree --no-net --strict '" + unpackedRoot() + "'", log("tree.txt")), 0)
        << testsupport::readFile(log("tree.txt"));

    EXPECT_EQ(runLogged("desktop-file-validate '" + entry + "'", log("entry.txt")), 0)
        << testsupport::readFile(log("entry.txt"));
    EXPECT_EQ(testsupport::readFile(log("entry.txt")), "") << "desktop-file-validate has hints or warnings";
}

// The copyright file's Files paragraphs name generated assets by their paths
// in resources/: each must still match a file the package installs, or the
// licence of a renamed asset would be lost.
TEST_F(Package, EveryAssetTheCopyrightFileNamesIsInThePackage) {
    const std::string copyright = testsupport::readFile(unpacked("share/doc/hollowbrake/copyright"));
    ASSERT_FALSE(copyright.empty());

    std::vector<std::string> assets;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(unpacked(testsupport::installedResources)))
        if (entry.is_regular_file())
            assets.push_back("resources/" +
                             entry.path().lexically_relative(unpacked(testsupport::installedResources)).string());

    std::vector<std::string> patterns;
    std::istringstream lines(copyright);
    bool inFiles = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Files:", 0) == 0) {
            inFiles = true;
            line = line.substr(6);
        } else if (!inFiles || line.empty() || line[0] != ' ') {
            inFiles = false;
            continue;
        }
        std::istringstream words(line);
        for (std::string pattern; words >> pattern;)
            if (pattern != "*")
                patterns.push_back(pattern);
    }
    EXPECT_FALSE(patterns.empty()) << "no generated assets named in\n" << copyright;
    for (const std::string& pattern : patterns) {
        bool matched = false;
        for (const std::string& asset : assets)
            matched = matched || fnmatch(pattern.c_str(), asset.c_str(), 0) == 0;
        EXPECT_TRUE(matched) << pattern << " matches no file the package installs";
    }
}

} // namespace
