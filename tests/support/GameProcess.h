#pragma once

#include <map>
#include <string>
#include <vector>

#include "TestPaths.h"

namespace testsupport {

// Starts the real game binary with its output captured to files and its
// standard input at end of file, and drives its window with xdotool.
class GameProcess {
public:
    struct Options {
        std::vector<std::string> arguments;
        // The program started: the built game, or a launcher that starts it.
        std::string program = HOLLOWBRAKE_BINARY;
        std::string workingDirectory = HOLLOWBRAKE_BUILD_DIR;
        // Added or replaced variables. The test machine has no sound card, so the
        // game plays into SDL's silent dummy device unless a test says otherwise.
        // The views render at full scale, so that what a test compares does not
        // change with the machine's speed.
        std::map<std::string, std::string> environment{{"SDL_AUDIODRIVER", "dummy"},
                                                       {"HOLLOWBRAKE_RENDER_SCALE", "1"}};
        std::vector<std::string> unsetVariables;        // removed variables (e.g. DISPLAY)
        // Standard input is a pipe that stays open and silent, as a console
        // where nobody presses Enter; otherwise it is at its end.
        bool silentConsole = false;
        // Standard output goes through `head -1`, which ends after the first
        // line and so closes the pipe, as in `hollowbrake | head -1`.
        bool outputThroughHeadOne = false;
        // The game's address space is limited to this many bytes (as by
        // `ulimit -v`); 0 leaves it unlimited.
        unsigned long long addressSpaceLimit = 0;
    };

    explicit GameProcess(const Options& options);
    ~GameProcess(); // kills the game if it is still running
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Waits up to `seconds` for the game's window; returns its X id or "".
    std::string waitForWindow(double seconds);
    // The window's size as "WIDTHxHEIGHT" (xdotool getwindowgeometry), or "".
    std::string windowSize(const std::string& windowId);
    // The window's current title, or "".
    std::string windowTitle(const std::string& windowId);
    // Waits up to `seconds` until the title shows the frame statistics (the
    // game simulates its frames); returns the last title read.
    std::string waitForStatusTitle(const std::string& windowId, double seconds);
    // Resizes the window as a window manager would, and waits (bounded) until
    // the X server reports the new size.
    void resizeWindow(const std::string& windowId, int width, int height);
    // Focuses the window and types one key (xdotool key name, e.g. "Escape", "F3").
    void pressKey(const std::string& windowId, const std::string& key);
    // Presses `key` every `interval` seconds until the game exits, at most
    // `timeout` seconds; returns whether it exited.
    bool pressUntilExit(const std::string& windowId, const std::string& key, double interval,
                        double timeout);
    // Sends `signal` to the game.
    void sendSignal(int signal);
    // Waits up to `seconds` for the game to end; returns whether it did.
    bool waitForExit(double seconds);
    // Waits until standard output contains `text`, at most `seconds`.
    bool waitForOutput(const std::string& text, double seconds);

    // Processor time (user and system) the game has used so far, in seconds.
    double processorSeconds() const;

    bool exited() const { return hasExited; }
    int exitStatus() const { return status; }      // exit code, or 128 + signal
    std::string standardOutput() const;
    std::string standardError() const;

private:
    bool poll();

    int pid = -1;
    int headPid = -1;       // the `head -1` that reads standard output, if any
    int consoleFd = -1;     // the silent console's writing end, held open
    bool hasExited = false;
    int status = -1;
    std::string outPath;
    std::string errPath;
};

class TempDir;

// Makes `folder` a working folder for the game: every resource of the build
// is linked in, except `missing` (a path below resources/, such as
// "models/ground.obj"), which the test may put there in any form.
void linkResourcesExcept(const TempDir& folder, const std::string& missing);

// Seconds since an arbitrary start, for bounded waits.
double monotonicSeconds();
void sleepSeconds(double seconds);

} // namespace testsupport
