#pragma once

namespace testsupport {

// Points standard input at /dev/null, so that a loader's "press Enter" pause
// returns at once even when the test runs in a terminal.
void detachStdin();

} // namespace testsupport
