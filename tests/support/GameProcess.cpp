/*
 * Forks and executes a program with its output sent to two temporary files, then watches it by
 * polling. The constructor sets up the descriptors and the child; the waiting methods repeat a
 * short check and a sleep until their condition holds or time is up. They learn that the process
 * ended through poll(), which reaps the child and stores the status that the header's accessors
 * return. The window methods run xdotool with the X id from waitForWindow, so that call comes
 * first.
 */
#include "GameProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestPaths.h"
#include "TestSupport.h"

extern char** environ;

namespace testsupport {

// Uses the steady clock, so a change of the system time cannot stretch or cut short a wait.
double monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

namespace {
std::string trim(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}
} // namespace

GameProcess::GameProcess(const Options& options) {
    char outPattern[] = "/tmp/hollowbrake-stdout-XXXXXX";
    char errPattern[] = "/tmp/hollowbrake-stderr-XXXXXX";
    // mkstemp writes the chosen names into the arrays, so the paths can only be copied from them
    // afterwards.
    const int outFd = mkstemp(outPattern);
    const int errFd = mkstemp(errPattern);
    if (outFd < 0 || errFd < 0)
        throw std::runtime_error("cannot create the game's output files");
    outPath = outPattern;
    errPath = errPattern;

    std::vector<std::string> arguments{options.program};
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());

    int inputFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (options.silentConsole) {
        int console[2];
        // Close-on-exec keeps stray pipe ends out of the started programs; the copies dup2 makes
        // on descriptors 0 to 2 do not inherit that flag and survive.
        if (pipe2(console, O_CLOEXEC) != 0)
            throw std::runtime_error("cannot make the game's console pipe");
        close(inputFd);
        inputFd = console[0];
        consoleFd = console[1];
    }
    int gameOutFd = outFd;
    if (options.outputThroughHeadOne) {
        int output[2];
        if (pipe2(output, O_CLOEXEC) != 0)
            throw std::runtime_error("cannot make the game's output pipe");
        headPid = fork();
        if (headPid < 0)
            throw std::runtime_error("cannot start head");
        if (headPid == 0) {
            dup2(output[0], 0);
            dup2(outFd, 1);
            execlp("head", "head", "-1", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(output[0]);
        gameOutFd = output[1];
    }

    pid = fork();
    if (pid < 0)
        throw std::runtime_error("cannot start the game");
    if (pid == 0) {
        dup2(inputFd, 0);
        dup2(gameOutFd, 1);
        dup2(errFd, 2);
        // Removal comes first, so a variable named in both options ends up set.
        for (const auto& name : options.unsetVariables)
            unsetenv(name.c_str());
        for (const auto& [name, value] : options.environment)
            setenv(name.c_str(), value.c_str(), 1);
        // The changes from here on affect the child alone. Its exit codes tell the failures apart:
        // 126 for the folder, 125 for the memory limit, 127 for the exec. A relative program path
        // is resolved against the new folder, and execv does not search PATH.
        if (chdir(options.workingDirectory.c_str()) != 0)
            _exit(126);
        if (options.addressSpaceLimit > 0) {
            const rlimit limit{options.addressSpaceLimit, options.addressSpaceLimit};
            if (setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(125);
        }
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(inputFd);
    // The parent must give up its copy of the pipe's writing end, or head would not see end of
    // file when the game ends. Without head both names hold the same descriptor, which is closed
    // just once, below.
    if (gameOutFd != outFd)
        close(gameOutFd);
    close(outFd);
    close(errFd);
}

GameProcess::~GameProcess() {
    if (pid > 0 && !poll()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    // poll() reaps only the game, so head's process id is still valid here even if head ended long
    // ago.
    if (headPid > 0) {
        kill(headPid, SIGKILL);
        waitpid(headPid, nullptr, 0);
    }
    if (consoleFd >= 0)
        close(consoleFd);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
}

double GameProcess::processorSeconds() const {
    // Fields 14 and 15 of /proc/PID/stat, after the parenthesised command name.
    std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // The command name may itself contain spaces or parentheses, so the last closing one marks its
    // end. With no such mark, as when the process has been reaped and its entry is gone, the
    // result is -1.
    const size_t afterName = stat.rfind(')');
    if (afterName == std::string::npos)
        return -1.0;
    std::istringstream fields(stat.substr(afterName + 2));
    std::string field;
    unsigned long long userTicks = 0, systemTicks = 0;
    // Skipping the parenthesis and the space after it leaves field 3 as the first one read, hence
    // the start at 3.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            userTicks = std::stoull(field);
        if (i == 15)
            systemTicks = std::stoull(field);
    }
    return static_cast<double>(userTicks + systemTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool GameProcess::poll() {
    if (hasExited)
        return true;
    int rawStatus = 0;
    // waitpid gives 0 while the child runs and its id once it has ended. That success frees the id
    // for reuse, so hasExited stops later calls from waiting again. A game ended by SIGKILL (9)
    // gets status 137.
    if (waitpid(pid, &rawStatus, WNOHANG) == pid) {
        hasExited = true;
        status = WIFEXITED(rawStatus) ? WEXITSTATUS(rawStatus) : 128 + WTERMSIG(rawStatus);
    }
    return hasExited;
}

void linkResourcesExcept(const TempDir& folder, const std::string& missing) {
    namespace fs = std::filesystem;
    const fs::path built = fs::path(HOLLOWBRAKE_BUILD_DIR) / "resources";
    const fs::path linked = fs::path(folder.path()) / "resources";
    const fs::path missingPath = built / missing;
    for (const fs::directory_entry& sub : fs::directory_iterator(built)) {
        const fs::path target = linked / sub.path().filename();
        // For "models/ground.obj", models becomes a real folder with one link per remaining file,
        // while the other folders are linked whole. A file the test adds there thus stays out of
        // the build folder. `missing` must lie directly inside a subfolder of resources to be
        // matched.
        if (missingPath.parent_path() != sub.path()) {
            fs::create_directories(linked);
            fs::create_directory_symlink(sub.path(), target);
            continue;
        }
        fs::create_directories(target);
        for (const fs::directory_entry& file : fs::directory_iterator(sub.path()))
            if (file.path() != missingPath)
                fs::create_symlink(file.path(), target / file.path().filename());
    }
}

void GameProcess::resizeWindow(const std::string& windowId, int width, int height) {
    runCommand("xdotool windowsize " + windowId + " " + std::to_string(width) + " " + std::to_string(height) +
               " 2>/dev/null");
    const std::string wanted = std::to_string(width) + "x" + std::to_string(height);
    const double end = monotonicSeconds() + 5.0;
    // Gives up quietly after five seconds, so a caller that depends on the size should check it.
    while (windowSize(windowId) != wanted && monotonicSeconds() < end)
        sleepSeconds(0.05);
}

void GameProcess::sendSignal(int signal) {
    // Polling first avoids signalling an id that has already been reaped.
    if (pid > 0 && !poll())
        kill(pid, signal);
}

bool GameProcess::waitForExit(double seconds) {
    const double end = monotonicSeconds() + seconds;
    while (!poll() && monotonicSeconds() < end)
        sleepSeconds(0.05);
    return hasExited;
}

bool GameProcess::waitForOutput(const std::string& text, double seconds) {
    const double end = monotonicSeconds() + seconds;
    while (monotonicSeconds() < end) {
        if (standardOutput().find(text) != std::string::npos)
            return true;
        // The game may have written the text between the read above and its exit, so the file is
        // read once more.
        if (poll())
            return standardOutput().find(text) != std::string::npos;
        sleepSeconds(0.05);
    }
    return false;
}

std::string GameProcess::waitForWindow(double seconds) {
    const double end = monotonicSeconds() + seconds;
    while (monotonicSeconds() < end && !poll()) {
        const std::string ids =
            runCommand("xdotool search --pid " + std::to_string(pid) + " --name Hollowbrake 2>/dev/null");
        // xdotool prints one id per line; the first is taken.
        if (!ids.empty())
            return trim(ids.substr(0, ids.find('\n')));
        sleepSeconds(0.1);
    }
    return "";
}

std::string GameProcess::windowSize(const std::string& windowId) {
    const std::string geometry = runCommand("xdotool getwindowgeometry " + windowId + " 2>/dev/null");
    const std::string marker = "Geometry: ";
    const size_t at = geometry.find(marker);
    if (at == std::string::npos)
        return "";
    // Takes what lies between the marker and the line end: "Geometry: 800x600" gives "800x600".
    return trim(geometry.substr(at + marker.size(), geometry.find('\n', at) - at - marker.size()));
}

std::string GameProcess::windowTitle(const std::string& windowId) {
    return trim(runCommand("xdotool getwindowname " + windowId + " 2>/dev/null"));
}

std::string GameProcess::waitForStatusTitle(const std::string& windowId, double seconds) {
    const double end = monotonicSeconds() + seconds;
    std::string title;
    while (monotonicSeconds() < end) {
        title = windowTitle(windowId);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. On a timeout the last title is returned without it.
        if (title.rfind("Hollowbrake | FPS = ", 0) == 0)
            break;
        sleepSeconds(0.5);
    }
    return title;
}

void GameProcess::pressKey(const std::string& windowId, const std::string& key) {
    runCommand("xdotool windowfocus " + windowId + " key " + key + " 2>/dev/null");
}

bool GameProcess::pressUntilExit(const std::string& windowId, const std::string& key, double interval,
                                 double timeout) {
    const double end = monotonicSeconds() + timeout;
    while (monotonicSeconds() < end) {
        pressKey(windowId, key);
        // The wait doubles as the pause between presses, so the last round can overrun `timeout`
        // by up to `interval`.
        if (waitForExit(interval))
            return true;
    }
    return poll();
}

std::string GameProcess::standardOutput() const { return readFile(outPath); }

std::string GameProcess::standardError() const { return readFile(errPath); }

} // namespace testsupport
