/*
 * Reopens stdin on /dev/null, so later reads meet end of file immediately.
 */
#include "ConsoleInput.h"

#include <cstdio>
#include <stdexcept>

namespace testsupport {

void detachStdin() {
    if (!std::freopen("/dev/null", "r", stdin))
        throw std::runtime_error("cannot point standard input at /dev/null");
}

} // namespace testsupport
