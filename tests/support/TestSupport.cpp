/*
 * Gives tests helpers for files, shell commands and memory figures, and objects that change
 * process state and undo it in their destructors. The environment, the output descriptors and the
 * address-space limit belong to the whole process, so overlapping objects that change the same one
 * must end in reverse order of creation. CapturedStream collects output in a temporary file and
 * reads it back through readFile.
 */
#include "TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace testsupport {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/hollowbrake-test-XXXXXX";
    // mkdtemp replaces the six X's in place, so it needs a writable, null-terminated copy of the
    // pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("cannot create a temporary folder from " + pattern);
    dirPath = buffer.data();
}

TempDir::~TempDir() {
    const std::string command = "rm -rf '" + dirPath + "'";
    if (std::system(command.c_str()) != 0)
        std::cerr << "could not remove " << dirPath << "\n";
}

void makeDirectories(const std::string& path) {
    // Starting at 1 skips a leading slash. For "a/b" this makes "a" at i = 1 and "a/b" at i = 3.
    // The results of mkdir are ignored, so folders that already exist do no harm.
    for (size_t i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0755);
}

void writeFile(const std::string& path, const std::string& bytes) {
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos)
        makeDirectories(path.substr(0, slash));
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // ASSERT_TRUE returns from this function only: the test is marked as failed, but the caller
    // carries on.
    ASSERT_TRUE(file.good()) << "cannot write " << path;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

std::string runCommand(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    // A pipe that cannot be opened gives the same empty string as a command that prints nothing,
    // and the exit status is not passed on.
    if (!pipe)
        return output;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* variable, const char* value) : name(variable) {
    if (const char* old = std::getenv(variable)) {
        wasSet = true;
        // Copied into a string because the pointer from getenv may not survive the setenv below.
        // `wasSet` tells a variable that was empty from one that did not exist.
        previous = old;
    }
    if (value)
        setenv(variable, value, 1);
    else
        unsetenv(variable);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
    if (wasSet)
        setenv(name.c_str(), previous.c_str(), 1);
    else
        unsetenv(name.c_str());
}

CapturedStream::CapturedStream(Which which) : fd(which) {
    // Text still buffered from before the capture would otherwise be written into the capture file
    // later.
    std::fflush(nullptr);
    std::cout.flush();
    std::cerr.flush();
    char pattern[] = "/tmp/hollowbrake-capture-XXXXXX";
    const int tempFd = mkstemp(pattern);
    if (tempFd < 0)
        throw std::runtime_error("cannot create a capture file");
    tempPath = pattern;
    // `savedFd` keeps the original target open while `fd` points at the file; `tempFd` can then be
    // closed because `fd` still holds the file.
    savedFd = dup(fd);
    dup2(tempFd, fd);
    close(tempFd);
}

CapturedStream::~CapturedStream() {
    // Puts the descriptor back if the test never called text(), before the file is deleted.
    text();
    std::remove(tempPath.c_str());
}

std::string CapturedStream::text() {
    if (!stopped) {
        // Flushing has to come before dup2, while `fd` still leads to the file, or the last output
        // would go to the original stream. Later calls return the stored text.
        std::fflush(nullptr);
        std::cout.flush();
        std::cerr.flush();
        dup2(savedFd, fd);
        close(savedFd);
        stopped = true;
        captured = readFile(tempPath);
    }
    return captured;
}

namespace {

long statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    // A line such as "VmRSS:    1234 kB" gives 1234: stol skips the blanks and stops at the unit.
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

} // namespace

long residentKilobytes() { return statusKilobytes("VmRSS"); }

long peakResidentKilobytes() { return statusKilobytes("VmHWM"); }

void resetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

ScopedAddressSpaceLimit::ScopedAddressSpaceLimit(unsigned long long bytes) {
    struct rlimit before {};
    EXPECT_EQ(getrlimit(RLIMIT_AS, &before), 0);
    previousSoft = before.rlim_cur;
    previousHard = before.rlim_max;
    // Only the soft limit changes, since an unprivileged process could not raise a lowered hard
    // limit again. With a hard limit of 4 GiB and a request for 8 GiB, the result is 4 GiB.
    struct rlimit tight = before;
    tight.rlim_cur = before.rlim_max != RLIM_INFINITY && before.rlim_max < bytes ? before.rlim_max : bytes;
    EXPECT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
}

ScopedAddressSpaceLimit::~ScopedAddressSpaceLimit() {
    struct rlimit before {};
    before.rlim_cur = previousSoft;
    before.rlim_max = previousHard;
    EXPECT_EQ(setrlimit(RLIMIT_AS, &before), 0);
}

} // namespace testsupport
