#include "QuitSignals.h"

#include <csignal>

#include <signal.h>

namespace Brisvane {

namespace {

volatile std::sig_atomic_t quitSignal = 0;

void onQuitSignal(int signal) {
    if (quitSignal != 0) {
        // Asked twice: the shut-down itself may be what hangs. The default
        // action ends the process as soon as this handler returns.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    quitSignal = signal;
}

void handle(int signal, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes carry on: the loaders read regular files
    // and the console pause polls, so nothing needs the interruption itself.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

} // namespace

void installQuitSignals() {
    handle(SIGINT, onQuitSignal);
    handle(SIGTERM, onQuitSignal);
    handle(SIGPIPE, SIG_IGN);
}

bool quitRequested() { return quitSignal != 0; }

} // namespace Brisvane
