#pragma once

#include <memory>
#include <string>

#include <sys/types.h>

#include "TestSupport.h"

namespace testsupport {

// An X server of the test's own (Xvfb, on a free display it picks itself),
// optionally with a window manager (openbox), for what the shared test
// display cannot give: a screen of another size, minimising a window. While
// it lives, DISPLAY names it, for the game and for xdotool alike.
class PrivateDisplay {
public:
    // `screen` as Xvfb takes it, e.g. "1024x768x24".
    PrivateDisplay(const std::string& screen, bool withWindowManager);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // Whether the server runs (and the window manager has claimed its screen).
    bool ready() const { return isReady; }

private:
    pid_t server = -1;
    pid_t windowManager = -1;
    bool isReady = false;
    std::unique_ptr<ScopedEnvironmentVariable> display;
};

} // namespace testsupport
