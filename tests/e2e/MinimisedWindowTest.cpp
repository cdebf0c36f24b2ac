// Minimised, the game draws nothing and waits for events, while the race (and
// its clock) goes on; restored, it draws again. Minimising needs a window
// manager, so the game runs on an X server of its own with one.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameProcess.h"
#include "Screenshots.h"
#include "TestSupport.h"

using testsupport::GameProcess;

namespace {

// Starts `program` with `arguments` in the background, its output discarded.
pid_t startQuietly(const std::vector<std::string>& arguments) {
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("cannot fork");
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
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

// An X server of its own (Xvfb picks a free display and tells its number)
// with a window manager on it, which is what makes minimising possible.
class DisplayWithWindowManager {
public:
    DisplayWithWindowManager() {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        server = fork();
        if (server == 0) {
            close(pipeFds[0]);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 1);
            dup2(null, 2);
            const std::string fd = std::to_string(pipeFds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeFds[1]);
        std::string number;
        char c = 0;
        while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipeFds[0]);
        if (number.empty())
            return;
        name = ":" + number;
        display = std::make_unique<testsupport::ScopedEnvironmentVariable>("DISPLAY", name.c_str());
        windowManager = startQuietly({"openbox", "--sm-disable"});
        // Ready once it has claimed the screen.
        const double end = testsupport::monotonicSeconds() + 20.0;
        while (testsupport::monotonicSeconds() < end &&
               testsupport::runCommand("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") ==
                   std::string::npos)
            testsupport::sleepSeconds(0.1);
    }
    ~DisplayWithWindowManager() {
        stop(windowManager);
        display.reset();
        stop(server);
    }
    DisplayWithWindowManager(const DisplayWithWindowManager&) = delete;
    DisplayWithWindowManager& operator=(const DisplayWithWindowManager&) = delete;

    bool ready() const {
        return !name.empty() &&
               testsupport::runCommand("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") !=
                   std::string::npos;
    }

private:
    pid_t server = -1;
    pid_t windowManager = -1;
    std::string name;
    std::unique_ptr<testsupport::ScopedEnvironmentVariable> display;
};

// Whether the screenshot shows a picture rather than one flat colour (a
// remapped window that nobody draws into again is black).
bool showsAPicture(const testsupport::Screenshot& shot) {
    if (shot.pixels.empty())
        return false;
    int darkest = 255 * 3, brightest = 0;
    for (size_t i = 0; i + 2 < shot.pixels.size(); i += 3) {
        const int sum = shot.pixels[i] + shot.pixels[i + 1] + shot.pixels[i + 2];
        darkest = std::min(darkest, sum);
        brightest = std::max(brightest, sum);
    }
    return brightest - darkest > 60;
}

TEST(MinimisedWindow, DrawsNothingWhileTheRaceGoesOnAndDrawsAgainWhenRestored) {
    DisplayWithWindowManager display;
    ASSERT_TRUE(display.ready()) << "no X server with a window manager (are Xvfb and openbox installed?)";

    GameProcess::Options options;
    options.arguments = {"480", "360", "60", "0", "1"};
    GameProcess game(options);
    const std::string window = game.waitForWindow(60.0);
    ASSERT_FALSE(window.empty()) << game.standardError();
    ASSERT_NE(game.waitForStatusTitle(window, 60.0), "") << game.standardError();

    testsupport::runCommand("xdotool windowminimize --sync " + window + " 2>/dev/null");
    ASSERT_NE(testsupport::runCommand("xprop -id " + window + " WM_STATE").find("Iconic"), std::string::npos)
        << "the window manager did not minimise the window";
    testsupport::sleepSeconds(1.0); // the frame in hand ends
    const std::string titleBefore = game.windowTitle(window);
    const double processorBefore = game.processorSeconds();
    const double wallBefore = testsupport::monotonicSeconds();
    testsupport::sleepSeconds(10.0);
    const double processor = game.processorSeconds() - processorBefore;
    const double wall = testsupport::monotonicSeconds() - wallBefore;
    EXPECT_LT(processor, wall / 10.0) << "processor seconds used while minimised, in " << wall << " s";
    EXPECT_NE(game.windowTitle(window), titleBefore) << "the race's frames stopped while minimised";
    ASSERT_FALSE(game.exited()) << game.standardError();

    testsupport::runCommand("xdotool windowactivate --sync " + window + " 2>/dev/null");
    testsupport::sleepSeconds(2.0);
    EXPECT_TRUE(showsAPicture(testsupport::captureWindow(window))) << "nothing drawn after restoring";

    ASSERT_TRUE(game.pressUntilExit(window, "Escape", 2.0, 30.0));
    EXPECT_EQ(game.exitStatus(), 0) << game.standardError();
}

} // namespace
