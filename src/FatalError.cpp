/*
 * Aborts at once on a failed assertion; other failures only set a flag to be polled.
 */
#include "FatalError.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace Brisvane {

namespace {
bool failureReported = false;
}

void failAssertion(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: Assertion `%s' failed.\n", file, line, condition);
    // Runs no destructors or atexit handlers; unbuffered stderr already has the message.
    std::abort();
}

void reportUnrecoverableFailure(const std::string& message) {
    if (failureReported)
        return;
    failureReported = true;
    std::cerr << message << std::endl;
}

bool unrecoverableFailureReported() { return failureReported; }

// Also lets the next report print again.
void clearUnrecoverableFailure() { failureReported = false; }

} // namespace Brisvane
