#include "ConsolePause.h"

#include <cerrno>
#include <cstdio>

#include <poll.h>
#include <unistd.h>

#include "QuitSignals.h"

namespace Brisvane {

namespace {
constexpr int quitCheckMilliseconds = 100;
} // namespace

void waitForEnter() {
    std::fflush(stdout);
    // Standard input is polled rather than read at once, so that a quit
    // request ends the wait; it is read byte by byte, past stdio, so that no
    // typed character waits unseen in a buffer between two pauses.
    while (!quitRequested()) {
        pollfd input = {STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&input, 1, quitCheckMilliseconds);
        if (ready < 0 && errno != EINTR)
            return;
        if (ready > 0) {
            // A character, the end of input or a closed descriptor.
            char character = 0;
            while (read(STDIN_FILENO, &character, 1) < 0 && errno == EINTR) {
            }
            return;
        }
    }
}

} // namespace Brisvane
