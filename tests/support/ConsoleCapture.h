#pragma once

#include <string>

namespace testsupport {

// Captures everything written to standard output (printf and std::cout) between
// construction and text(), by pointing file descriptor 1 at a temporary file.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Stops capturing (once) and returns what was written.
    std::string text();

private:
    void stop();
    int savedStdout = -1;
    std::string path;
    std::string captured;
};

// Points standard input at /dev/null, so that a loader's "press Enter" pause
// returns at once even when the test runs in a terminal.
void detachStdin();

} // namespace testsupport
