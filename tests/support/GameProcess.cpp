#include "GameProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"

extern char** environ;

namespace testsupport {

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
    const int outFd = mkstemp(outPattern);
    const int errFd = mkstemp(errPattern);
    if (outFd < 0 || errFd < 0)
        throw std::runtime_error("cannot create the game's output files");
    outPath = outPattern;
    errPath = errPattern;

    std::vector<std::string> arguments{HOLLOWBRAKE_BINARY};
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());

    pid = fork();
    if (pid < 0)
        throw std::runtime_error("cannot start the game");
    if (pid == 0) {
        const int nullFd = open("/dev/null", O_RDONLY);
        dup2(nullFd, 0);
        dup2(outFd, 1);
        dup2(errFd, 2);
        for (const auto& name : options.unsetVariables)
            unsetenv(name.c_str());
        for (const auto& [name, value] : options.environment)
            setenv(name.c_str(), value.c_str(), 1);
        if (chdir(options.workingDirectory.c_str()) != 0)
            _exit(126);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(outFd);
    close(errFd);
}

GameProcess::~GameProcess() {
    if (pid > 0 && !poll()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
}

bool GameProcess::poll() {
    if (hasExited)
        return true;
    int rawStatus = 0;
    if (waitpid(pid, &rawStatus, WNOHANG) == pid) {
        hasExited = true;
        status = WIFEXITED(rawStatus) ? WEXITSTATUS(rawStatus) : 128 + WTERMSIG(rawStatus);
    }
    return hasExited;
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
    return trim(geometry.substr(at + marker.size(), geometry.find('\n', at) - at - marker.size()));
}

std::string GameProcess::windowTitle(const std::string& windowId) {
    return trim(runCommand("xdotool getwindowname " + windowId + " 2>/dev/null"));
}

void GameProcess::pressKey(const std::string& windowId, const std::string& key) {
    runCommand("xdotool windowfocus " + windowId + " key " + key + " 2>/dev/null");
}

bool GameProcess::pressUntilExit(const std::string& windowId, const std::string& key, double interval,
                                 double timeout) {
    const double end = monotonicSeconds() + timeout;
    while (monotonicSeconds() < end) {
        pressKey(windowId, key);
        if (waitForExit(interval))
            return true;
    }
    return poll();
}

std::string GameProcess::standardOutput() const { return readFile(outPath); }

std::string GameProcess::standardError() const { return readFile(errPath); }

} // namespace testsupport
