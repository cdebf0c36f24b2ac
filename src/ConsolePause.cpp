#include "ConsolePause.h"

#include <cstdio>

namespace Brisvane {

void waitForEnter() {
    std::fflush(stdout);
    std::getchar();
}

} // namespace Brisvane
