/*
 * Redirects descriptor 1 to a temporary file and back, which catches both C stdio and std::cout.
 * stop() restores it, reads the file and deletes it; savedStdout at -1 marks that as done, so
 * text() and the destructor can both call it.
 */
#include "ConsoleCapture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace testsupport {

StdoutCapture::StdoutCapture() {
    char name[] = "/tmp/hollowbrake-stdout-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        throw std::runtime_error("cannot create a file to capture standard output");
    path = name;
    // Text buffered earlier must go out before the switch, or it would be captured too.
    std::cout.flush();
    std::fflush(stdout);
    savedStdout = dup(STDOUT_FILENO);
    dup2(fd, STDOUT_FILENO);
    close(fd);
}

StdoutCapture::~StdoutCapture() { stop(); }

void StdoutCapture::stop() {
    if (savedStdout < 0)
        return;
    std::cout.flush();
    std::fflush(stdout);
    dup2(savedStdout, STDOUT_FILENO);
    close(savedStdout);
    savedStdout = -1;
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    captured = contents.str();
    std::remove(path.c_str());
}

std::string StdoutCapture::text() {
    stop();
    return captured;
}

void detachStdin() {
    if (!std::freopen("/dev/null", "r", stdin))
        throw std::runtime_error("cannot point standard input at /dev/null");
}

} // namespace testsupport
