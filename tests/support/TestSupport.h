#pragma once

#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary directory, removed with its
// contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return dirPath; }
    // Path of `name` inside the folder.
    std::string file(const std::string& name) const { return dirPath + "/" + name; }

private:
    std::string dirPath;
};

// Writes bytes or text to a file, creating missing folders; fails the test on error.
void writeFile(const std::string& path, const std::string& bytes);
// The whole file as bytes, or an empty string if it cannot be read.
std::string readFile(const std::string& path);
// Creates every folder of `path`.
void makeDirectories(const std::string& path);

// The process's resident memory now and at its peak since the last
// resetPeakResident (kilobytes, from /proc/self/status; -1 if unknown).
long residentKilobytes();
long peakResidentKilobytes();
// Starts a new peak at the current resident memory (Linux's clear_refs).
void resetPeakResident();

// Runs a shell command and returns what it printed on standard output.
std::string runCommand(const std::string& command);

// Sets an environment variable (or removes it, for a null `value`) for the
// object's lifetime and puts back what was there before.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* name, const char* value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    std::string name;
    bool wasSet = false;
    std::string previous;
};

// Lowers the process's address-space limit (RLIMIT_AS) to `bytes`, or to
// the hard limit when that is lower, for the object's lifetime; fails the
// test when it cannot.
class ScopedAddressSpaceLimit {
public:
    explicit ScopedAddressSpaceLimit(unsigned long long bytes);
    ~ScopedAddressSpaceLimit();
    ScopedAddressSpaceLimit(const ScopedAddressSpaceLimit&) = delete;
    ScopedAddressSpaceLimit& operator=(const ScopedAddressSpaceLimit&) = delete;

private:
    unsigned long long previousSoft = 0, previousHard = 0;
};

// Captures what the code between the constructor and text() writes to the
// process's standard output or standard error (at file-descriptor level, so
// printf, iostreams and libraries are all caught).
class CapturedStream {
public:
    enum Which { out = 1, err = 2 };
    explicit CapturedStream(Which which);
    ~CapturedStream();
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    // Stops capturing (if not stopped yet) and returns everything captured.
    std::string text();

private:
    int fd;
    int savedFd;
    std::string tempPath;
    bool stopped = false;
    std::string captured;
};

} // namespace testsupport
