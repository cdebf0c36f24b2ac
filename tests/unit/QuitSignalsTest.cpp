// Ctrl+C and SIGTERM as the game takes them. Each case runs in a child
// process of its own (a death test), since the handlers and the request are
// process-wide and a second signal ends the process.
#include <csignal>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include "ConsolePause.h"
#include "QuitSignals.h"

namespace {

class QuitSignals : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(QuitSignals, TheFirstSignalIsOnlyRecorded) {
    const int signal = GetParam();
    EXPECT_EXIT(
        {
            Brisvane::installQuitSignals();
            if (Brisvane::quitRequested())
                std::_Exit(2);
            std::raise(signal);
            std::_Exit(Brisvane::quitRequested() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_P(QuitSignals, ASecondSignalEndsTheProcessAtOnce) {
    const int signal = GetParam();
    EXPECT_EXIT(
        {
            Brisvane::installQuitSignals();
            std::raise(signal);
            std::raise(signal);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(signal), "");
}

// A loader waits for Enter after a missing file; nobody is there to press it.
TEST_P(QuitSignals, EndTheWaitForEnter) {
    const int signal = GetParam();
    EXPECT_EXIT(
        {
            Brisvane::installQuitSignals();
            int console[2];
            if (pipe(console) != 0 || dup2(console[0], STDIN_FILENO) < 0)
                std::_Exit(2);
            // The writing end stays open and silent.
            std::thread([signal] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                kill(getpid(), signal);
            }).detach();
            Brisvane::waitForEnter();
            // Every later pause returns at once too.
            Brisvane::waitForEnter();
            std::_Exit(Brisvane::quitRequested() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(CtrlCAndTerminate, QuitSignals, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "SIGINT" : "SIGTERM"; });

// `hollowbrake | head -1`: writing into a pipe nobody reads fails instead of
// ending the process.
TEST(BrokenPipe, FailsTheWriteAndTheProcessGoesOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Brisvane::installQuitSignals();
            int output[2];
            if (pipe(output) != 0)
                std::_Exit(2);
            close(output[0]);
            const bool failed = write(output[1], "x\n", 2) < 0 && errno == EPIPE;
            std::_Exit(failed ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
