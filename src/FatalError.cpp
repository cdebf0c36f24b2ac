/*
 * Prints the failed condition and its place to standard error, then aborts the process.
 */
#include "FatalError.h"

#include <cstdio>
#include <cstdlib>

namespace Brisvane {

void failAssertion(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: Assertion `%s' failed.\n", file, line, condition);
    std::abort();
}

} // namespace Brisvane
