#include "PrivateDisplay.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "GameProcess.h"

namespace testsupport {

namespace {

// Starts `file` with `arguments` (argv[0] included), its standard streams on
// /dev/null; other open descriptors are inherited.
pid_t startQuietly(const char* file, const std::vector<std::string>& arguments) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(file, argv.data());
        _exit(127);
    }
    return pid;
}

void stop(pid_t pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

bool windowManagerRuns() {
    return runCommand("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") != std::string::npos;
}

} // namespace

PrivateDisplay::PrivateDisplay(const std::string& screen, bool withWindowManager) {
    int fds[2];
    if (pipe(fds) != 0)
        return;
    // Xvfb writes the display number it took, and a line end, when it is ready.
    // -noreset: by default the server resets whenever its last client leaves
    // (the game quitting), and a client that connects meanwhile finds none.
    server = startQuietly("Xvfb", {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                   "-nolisten", "tcp", "-noreset"});
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        return;
    display = std::make_unique<ScopedEnvironmentVariable>("DISPLAY", (":" + number).c_str());
    if (!withWindowManager) {
        isReady = true;
        return;
    }
    windowManager = startQuietly("openbox", {"openbox", "--sm-disable"});
    const double end = monotonicSeconds() + 20.0;
    while (!windowManagerRuns() && monotonicSeconds() < end)
        sleepSeconds(0.1);
    isReady = windowManagerRuns();
}

PrivateDisplay::~PrivateDisplay() {
    stop(windowManager);
    stop(server);
    display.reset();
}

} // namespace testsupport
